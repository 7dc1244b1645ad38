// The designer's page: a case editor whose fields make a case file, run by
// ionbelt-profile's own code in a WebAssembly module on a Web Worker, with the
// results the native program writes (its summary, CSV, JSON and SVG files).
// The page computes nothing itself: it writes the case file and the command
// line, and shows what the module returns. Its state (case fields and
// options) lives in the address after '#', so that a link reproduces it.
/* global IONBELT_WORKER_SOURCE, IONBELT_EXAMPLES */
"use strict";

// ---- the state --------------------------------------------------------------

const CASE_FIELDS = ["onsetPositive", "mobilityPositive", "onsetNegative", "mobilityNegative",
  "groundFrom", "groundTo", "groundStep", "increment"];
const BUNDLE_FIELDS = ["name", "x", "height", "subconductors", "diameter", "spacing", "kv"];
const MAX_BUNDLES = 24;    // the most bundles a case file holds
const BUNDLE_LABELS = { name: "name", x: "x", height: "height", subconductors: "subconductors",
  diameter: "diameter", spacing: "spacing", kv: "kV" };

let state = null;         // {name, title1, title2, unit, <CASE_FIELDS>, bundles: [...], options: {...}, study: {...}}
let latest = null;        // the last answer of the worker
const $ = (id) => document.getElementById(id);

// Latin-1 bytes of a title or name as a case file holds them; a character
// beyond Latin-1 becomes '?'.
function latin1Bytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    bytes[i] = c < 256 ? c : 63;
  }
  return bytes;
}
const latin1Text = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join("");
const utf8Text = (bytes) => new TextDecoder("utf-8").decode(bytes);

// One number of the case file: the field's text as typed when it is a single
// value; else a '?', which the reader refuses at its place with its own words.
function token(text) {
  const t = String(text).trim();
  return t === "" || /[\s,'"]/.test(t) ? "?" : t;
}

// A bundle name as a case file writes it: bare, or quoted when it holds a
// blank, a comma or a quote, or is empty (a doubled quote stands for one).
function nameToken(name) {
  if (name !== "" && !/[\s,'"]/.test(name)) return name;
  return "'" + name.replace(/'/g, "''") + "'";
}

// The case file of the editor's state (Latin-1 text).
function caseText(s) {
  const lines = [
    s.title1.replace(/[\r\n]/g, " "),
    s.title2.replace(/[\r\n]/g, " "),
    s.unit,
    [s.onsetPositive, s.mobilityPositive, s.onsetNegative, s.mobilityNegative].map(token).join(" "),
    [s.groundFrom, s.groundTo, s.groundStep].map(token).join(" "),
    token(s.increment),
  ];
  for (const b of s.bundles) {
    lines.push([nameToken(b.name), ...BUNDLE_FIELDS.slice(1).map((f) => token(b[f]))].join(" "));
  }
  return lines.join("\n") + "\n";
}

function stem(name) {
  const base = name.replace(/^.*[\\/]/, "");
  return base.replace(/\.[^.]*$/, "") || "case";
}

// A file name the module's folder can hold: no folder, not empty.
function caseName(s) {
  const base = String(s.name || "").replace(/^.*[\\/]/, "").trim();
  return base === "" || base === "." || base === ".." ? "case.dat" : base;
}

// The command line of the options (without the outputs and the case).
function optionArgs(s) {
  const args = [];
  const o = s.options;
  for (const flag of ["--max-field", "--max-current", "--max-noise", "--max-ri", "--row-edge",
    "--air-density", "--altitude", "--receiver-height", "--antenna-height", "--frequency"]) {
    if (o[flag] !== undefined && String(o[flag]).trim() !== "") args.push(flag, String(o[flag]).trim());
  }
  for (const [flag, pos, neg] of [["--onset", "onsetPos", "onsetNeg"], ["--peek", "peekPos", "peekNeg"]]) {
    const p = String(o[pos] || "").trim(), n = String(o[neg] || "").trim();
    if (p !== "" || n !== "") args.push(flag, n === "" || n === p ? p : `${p},${n}`);
  }
  if (o["--saturated"]) args.push("--saturated");
  for (const flag of ["--noise-formula", "--ri-formula", "--season", "--weather"]) {
    if (o[flag]) args.push(flag, o[flag]);
  }
  return args;
}

function hasLimit(s) {
  return ["--max-field", "--max-current", "--max-noise", "--max-ri"].some(
    (f) => String(s.options[f] || "").trim() !== "");
}

// The runs of one computation: the profile with its files, and the studies
// asked for (the clearance shows the raised case, the sweep its own table).
function runsOf(s, studies) {
  const name = caseName(s);
  const base = stem(name);
  const opts = optionArgs(s);
  const runs = [{ key: "profile",
    args: [...opts, "--csv", `${base}.csv`, "--json", `${base}.json`, "--svg", `${base}.svg`, name] }];
  if (studies && s.study.clearance && hasLimit(s)) {
    runs.push({ key: "clearance", args: [...opts, "--clearance", "--json", `${base}-clearance.json`, name] });
  }
  if (studies && s.study.sweep) {
    const spec = [s.study.from, s.study.to, s.study.step].map((v) => String(v).trim()).join(":");
    runs.push({ key: "sweep", args: [...opts, "--sweep", `${s.study.sweep}=${spec}`, "--csv", `${base}-sweep.csv`,
      "--json", `${base}-sweep.json`, "--svg", `${base}-sweep.svg`, name] });
  }
  return runs;
}

function shellWord(word) {
  return /^[A-Za-z0-9_.,:=+\/-]+$/.test(word) ? word : "'" + word.replace(/'/g, "'\\''") + "'";
}

// ---- the address ------------------------------------------------------------

function encodeState(s) {
  const bytes = new TextEncoder().encode(JSON.stringify(s));
  let binary = "";
  bytes.forEach((b) => { binary += String.fromCharCode(b); });
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function decodeState(text) {
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return JSON.parse(new TextDecoder().decode(bytes));
}

function defaultOptions() {
  return { "--max-field": "25", "--max-current": "30", "--max-noise": "45", "--max-ri": "58",
    "--row-edge": "20" };
}

function defaultStudy() {
  return { clearance: false, sweep: "", from: "0.8", to: "1.2", step: "0.1" };
}

// ---- the worker ---------------------------------------------------------------

let worker = null;
let workerUrl = null;
let nextId = 1;
const waiting = new Map();
let busy = false;         // a computation is on the worker
let again = null;         // a computation asked for while busy: {studies}
let edits = 0;            // input changes so far: results computed at this count are current
let runStarted = 0;       // when the running computation started [ms, performance.now()]
let runClock = null;      // the running indicator's timer
// A computation still running this long [ms] when the input changes again is
// of an input that is gone: the worker is restarted and the new input runs
// at once (while dragging, shorter runs finish and the newest input follows;
// a new worker takes a moment to load the module, so this is well above it).
const SUPERSEDE_MS = 3000;

function startWorker() {
  if (workerUrl) URL.revokeObjectURL(workerUrl);
  workerUrl = URL.createObjectURL(new Blob([IONBELT_WORKER_SOURCE], { type: "text/javascript" }));
  worker = new Worker(workerUrl);
  worker.onmessage = (event) => {
    const answer = event.data;
    const resolve = waiting.get(answer.id);
    waiting.delete(answer.id);
    if (resolve) resolve(answer);
  };
  worker.onerror = (event) => {
    setStatus("The module failed: " + (event.message || "unknown error"), true);
  };
}

function ask(request) {
  return new Promise((resolve) => {
    const id = nextId++;
    waiting.set(id, resolve);
    worker.postMessage({ ...request, id });
  });
}

function setStatus(text, bad) {
  const el = $("status");
  el.textContent = text;
  el.classList.toggle("bad", !!bad);
}

// Stops the running computation: the module cannot be interrupted, so the
// worker is ended and a new one started; every request waiting on the old
// one is answered as cancelled.
function stopRun() {
  worker.terminate();
  const pending = [...waiting.values()];
  waiting.clear();
  busy = false;
  again = null;
  showRunning(false);
  startWorker();
  pending.forEach((resolve) => resolve({ cancelled: true, error: "the computation was cancelled" }));
}

function cancelRun() {
  if (!busy) return;
  const seconds = ((performance.now() - runStarted) / 1000).toFixed(1);
  clearTimeout(studyTimer);
  stopRun();
  markStale("cancelled");
  setStatus(`Cancelled after ${seconds} s: ` + (latest ? "the results shown are of an earlier input. "
    : "nothing is computed yet. ") + "Change an input to compute again.", true);
}

// The running indicator: the time since the computation started and Cancel,
// shown once a run lasts longer than a blink (the module reports no progress
// of its own while it runs).
function showRunning(on) {
  clearInterval(runClock);
  runClock = null;
  $("running").hidden = true;
  if (!on) return;
  const tick = () => {
    const ms = performance.now() - runStarted;
    $("elapsed").textContent = `${(ms / 1000).toFixed(1)} s`;
    $("running").hidden = ms < 300;
  };
  tick();
  runClock = setInterval(tick, 200);
}

// Marks the results shown as not those of the current input: no verdict word
// stays beside a value, the panels fade, a note says why.
function markStale(why = "computing") {
  document.querySelector(".results").classList.add("stale");
  const note = $("stale-note");
  note.hidden = !latest;  // no results shown yet: nothing to mark
  note.textContent = why === "cancelled"
    ? "Cancelled: the results below are of an earlier input; the current input has none."
    : "Computing the current input: the results below are of an earlier one.";
  const word = why === "cancelled" ? "cancelled" : "computing…";
  document.querySelectorAll("#verdicts .verdict").forEach((cell) => {
    cell.className = "verdict stale";
    const w = cell.querySelector(".word");
    if (w) w.textContent = word;
  });
  document.querySelectorAll("#verdicts .edge").forEach((p) => { p.textContent = `Row edge: ${word}`; });
  for (const id of ["clearance-panel", "sweep-panel"]) $(id).classList.add("stale");
}

// After a computation: the results are current when no input changed since
// it was asked for; the studies only when they were part of it.
function markCurrent() {
  const current = latest && latest.generation === edits;
  if (!current) {
    markStale();
    return;
  }
  document.querySelector(".results").classList.remove("stale");
  $("stale-note").hidden = true;
  for (const id of ["clearance-panel", "sweep-panel"]) {
    $(id).classList.toggle("stale", latest.studiesGeneration !== edits);
  }
}

// Computes the state as it is now; asked while a computation runs, once more
// when it ends (with the latest state), so that dragging never queues up.
async function compute(studies = true) {
  if (busy && performance.now() - runStarted > SUPERSEDE_MS) stopRun();
  if (busy) {
    again = { studies: studies || (again && again.studies) };
    return;
  }
  busy = true;
  const generation = edits;
  runStarted = performance.now();
  setStatus("Computing…");
  showRunning(true);
  const s = state;
  const name = caseName(s);
  const text = latin1Bytes(caseText(s));
  const numbers = {};
  CASE_FIELDS.forEach((f) => { numbers[f] = String(s[f]).trim(); });
  s.bundles.forEach((b, i) => BUNDLE_FIELDS.slice(1).forEach((f) => {
    numbers[`bundle:${i + 1}:${f}`] = String(b[f]).trim();
  }));
  const runs = runsOf(s, studies).map((r) => ({ ...r, files: { [name]: text } }));
  const answer = await ask({ kind: "run", text, numbers, runs });
  if (answer.cancelled) return;  // stopRun has already ended this run
  busy = false;
  showRunning(false);
  if (answer.error) {
    setStatus(answer.error, true);
  } else {
    const previous = latest;
    latest = { ...answer, state: s, name, text, generation,
      studiesGeneration: studies ? generation : previous && previous.studiesGeneration };
    if (!studies && previous) {
      // Keep the studies of the last full computation while dragging.
      for (const key of ["clearance", "sweep"]) {
        if (previous.results[key]) latest.results[key] = previous.results[key];
      }
    }
    show(latest);
    markCurrent();
    if (generation === edits) {
      setStatus(`Computed in ${answer.milliseconds.toFixed(1)} ms (WebAssembly, on a worker).`);
    }
  }
  if (again) {
    const next = again;
    again = null;
    compute(next.studies);
  }
}

let studyTimer = null;
// After an edit: the profile now, the studies once editing pauses.
function changed(live = false) {
  edits++;
  markStale();
  history.replaceState(null, "", "#" + encodeState(state));
  showCommand();
  $("case-text").value = caseText(state);
  compute(!live);
  if (live) {
    clearTimeout(studyTimer);
    studyTimer = setTimeout(() => compute(true), 400);
  }
}

// ---- the editor ---------------------------------------------------------------

function fillEditor() {
  $("case-name").value = state.name;
  $("title1").value = state.title1;
  $("title2").value = state.title2;
  $("unit").value = state.unit;
  CASE_FIELDS.forEach((f) => { $(f).value = state[f]; });
  const o = state.options;
  document.querySelectorAll("[data-option]").forEach((el) => {
    const key = el.dataset.pair ? optionPairKey(el) : el.dataset.option;
    el.value = o[key] || "";
  });
  $("opt-saturated").checked = !!o["--saturated"];
  $("study-clearance").checked = state.study.clearance;
  $("sweep-name").value = state.study.sweep;
  $("sweep-from").value = state.study.from;
  $("sweep-to").value = state.study.to;
  $("sweep-step").value = state.study.step;
  fillBundles();
  showUnits();
}

function optionPairKey(el) {
  const base = el.dataset.option === "--onset" ? "onset" : "peek";
  return base + (el.dataset.pair === "pos" ? "Pos" : "Neg");
}

function showUnits() {
  const metric = state.unit === "M";
  document.querySelectorAll(".u-len").forEach((el) => { el.textContent = metric ? "m" : "ft"; });
  document.querySelectorAll(".u-diam").forEach((el) => { el.textContent = metric ? "mm" : "in"; });
  document.querySelectorAll(".u-spac").forEach((el) => { el.textContent = metric ? "cm" : "in"; });
}

// The lengths of a state that a unit switch converts, each with its factor
// from metric to English: a metre is 3.28 feet (as the program converts), a
// millimetre 1/25.4 inch, a centimetre 1/2.54 inch.
function unitFields(s) {
  const fields = [];
  const add = (obj, key, factor) => { if (obj[key] !== undefined) fields.push({ obj, key, factor }); };
  for (const key of ["groundFrom", "groundTo", "groundStep", "increment"]) add(s, key, 3.28);
  for (const b of s.bundles) {
    add(b, "x", 3.28);
    add(b, "height", 3.28);
    add(b, "diameter", 1 / 25.4);
    add(b, "spacing", 1 / 2.54);
  }
  add(s.options, "--row-edge", 3.28);
  if (s.study.sweep === "raise") for (const key of ["from", "to", "step"]) add(s.study, key, 3.28);
  return fields;
}

// A length's text times `factor`, to seven significant digits; a text that
// is not a plain decimal number stays as it is (the reader's message follows).
function convertLength(text, factor) {
  const t = String(text).trim();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(t)) return text;
  return String(Number((Number(t) * factor).toPrecision(7)));
}

let unitSwitch = null;    // the last unit switch: {unit before it, values before, values after}

// Switches the state to `unit` ("M" or "E") with its lengths converted; undone
// with nothing edited since, the values before the switch come back as typed.
function switchUnits(unit) {
  if (unit === state.unit) return;
  const fields = unitFields(state);
  const values = () => JSON.stringify(fields.map((f) => f.obj[f.key]));
  if (unitSwitch && unitSwitch.unit === unit && unitSwitch.after === values()) {
    const before = JSON.parse(unitSwitch.before);
    fields.forEach((f, i) => { f.obj[f.key] = before[i]; });
    unitSwitch = null;
  } else {
    const before = values();
    fields.forEach((f) => { f.obj[f.key] = convertLength(f.obj[f.key], unit === "E" ? f.factor : 1 / f.factor); });
    unitSwitch = { unit: state.unit, before, after: values() };
  }
  state.unit = unit;
}

function fillBundles() {
  const body = $("bundle-rows");
  body.textContent = "";
  state.bundles.forEach((b, i) => {
    const row = document.createElement("tr");
    row.id = `bundle-row-${i + 1}`;
    const number = document.createElement("th");
    number.scope = "row";
    number.textContent = String(i + 1);
    row.appendChild(number);
    for (const f of BUNDLE_FIELDS) {
      const cell = document.createElement("td");
      const input = document.createElement("input");
      input.id = `bundle-${i + 1}-${f}`;
      input.value = b[f];
      input.spellcheck = false;
      if (f === "name") input.maxLength = 4;
      input.setAttribute("aria-label", `bundle ${i + 1} ${BUNDLE_LABELS[f]}`);
      input.addEventListener("input", () => {
        state.bundles[i][f] = input.value;
        drawSketch();
        changed(true);
      });
      cell.appendChild(input);
      row.appendChild(cell);
    }
    const cell = document.createElement("td");
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "×";
    remove.title = `Remove bundle ${i + 1}`;
    remove.setAttribute("aria-label", `Remove bundle ${i + 1}`);
    remove.addEventListener("click", () => {
      state.bundles.splice(i, 1);
      fillBundles();
      drawSketch();
      changed();
    });
    cell.appendChild(remove);
    row.appendChild(cell);
    body.appendChild(row);
    const messages = document.createElement("tr");
    messages.className = "row-messages";
    const td = document.createElement("td");
    td.colSpan = 9;
    td.className = "messages";
    td.dataset.for = `bundle:${i + 1}`;
    messages.appendChild(td);
    body.appendChild(messages);
  });
  const full = state.bundles.length >= MAX_BUNDLES;
  $("add-bundle").disabled = full;
  $("bundle-limit").hidden = !full;
}

function wireEditor() {
  $("case-name").addEventListener("input", (e) => { state.name = e.target.value; changed(); });
  $("title1").addEventListener("input", (e) => { state.title1 = e.target.value; changed(); });
  $("title2").addEventListener("input", (e) => { state.title2 = e.target.value; changed(); });
  $("unit").addEventListener("change", (e) => {
    switchUnits(e.target.value);
    fillEditor();
    drawSketch();
    changed();
  });
  CASE_FIELDS.forEach((f) => $(f).addEventListener("input", (e) => {
    state[f] = e.target.value;
    drawSketch();
    changed(true);
  }));
  document.querySelectorAll("[data-option]").forEach((el) => {
    const key = el.dataset.pair ? optionPairKey(el) : el.dataset.option;
    el.addEventListener(el.tagName === "SELECT" ? "change" : "input", () => {
      state.options[key] = el.value;
      changed(el.tagName !== "SELECT");
    });
  });
  $("opt-saturated").addEventListener("change", (e) => {
    state.options["--saturated"] = e.target.checked;
    changed();
  });
  $("study-clearance").addEventListener("change", (e) => { state.study.clearance = e.target.checked; changed(); });
  $("sweep-name").addEventListener("change", (e) => { state.study.sweep = e.target.value; changed(); });
  for (const [id, key] of [["sweep-from", "from"], ["sweep-to", "to"], ["sweep-step", "step"]]) {
    $(id).addEventListener("input", (e) => { state.study[key] = e.target.value; changed(true); });
  }
  $("add-bundle").addEventListener("click", () => {
    if (state.bundles.length >= MAX_BUNDLES) return;
    const last = state.bundles[state.bundles.length - 1];
    const b = last ? { ...last, name: "", x: String(round2(num(last.x) + 5)) }
      : { name: "", x: "0", height: "15", subconductors: "1", diameter: "30", spacing: "0", kv: "500" };
    state.bundles.push(b);
    fillBundles();
    drawSketch();
    changed();
    $(`bundle-${state.bundles.length}-name`).focus();
  });
  $("open-file").addEventListener("change", async (e) => {
    const file = e.target.files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    await loadCaseText(bytes, file.name);
    e.target.value = "";
  });
  $("example").addEventListener("change", (e) => {
    if (e.target.value) loadCaseText(latin1Bytes(IONBELT_EXAMPLES[e.target.value]), e.target.value);
  });
  $("apply-text").addEventListener("click", () => {
    loadCaseText(latin1Bytes($("case-text").value), caseName(state));
  });
  $("save-case").addEventListener("click", () => {
    download(caseName(state), latin1Bytes(caseText(state)), "text/plain");
  });
  const fileOf = (key, ext, type) => () => {
    // Only the current input's files: none before the first result, none
    // while the results shown are of an earlier input.
    const what = `No ${ext.toUpperCase()} to download`;
    const running = busy ? "it is being computed" : "its computation was cancelled";
    if (!latest) {
      setStatus(`${what} yet: the first computation has not ended (${busy ? "it is running"
        : "it was cancelled; change an input to compute again"}).`, true);
      return;
    }
    if ((key === "profile" ? latest.generation : latest.studiesGeneration) !== edits) {
      setStatus(`${what}: the results shown are of an earlier input and the current one has none yet ` +
        `(${running}).`, true);
      return;
    }
    const run = latest.results[key];
    const name = `${stem(caseName(latest.state))}${key === "sweep" ? "-sweep" : ""}.${ext}`;
    if (!run || !run.files[name]) {
      setStatus(`No ${ext.toUpperCase()} to download: the case did not run (see the messages).`, true);
      return;
    }
    download(name, run.files[name], type);
  };
  $("download-csv").addEventListener("click", fileOf("profile", "csv", "text/csv"));
  $("download-json").addEventListener("click", fileOf("profile", "json", "application/json"));
  $("download-svg").addEventListener("click", fileOf("profile", "svg", "image/svg+xml"));
  $("download-sweep-csv").addEventListener("click", fileOf("sweep", "csv", "text/csv"));
  $("download-sweep-svg").addEventListener("click", fileOf("sweep", "svg", "image/svg+xml"));
  $("cancel-run").addEventListener("click", cancelRun);
  $("dismiss-link-warning").addEventListener("click", () => { $("link-warning").hidden = true; });
  $("copy-link").addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(location.href);
      setStatus("The link to this case is on the clipboard.");
    } catch (error) {
      setStatus("Copy the page's address: it holds the case and the options.");
    }
  });
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// Reads a case text with the module's reader into the editor, its letters as
// every output reads them (UTF-8 when the bytes are valid UTF-8, else
// Latin-1); a text the reader refuses stays in the text box with the reader's
// messages.
async function loadCaseText(bytes, name) {
  const answer = await ask({ kind: "read", text: bytes });
  const r = answer.reading;
  if (answer.error || r.refused) {
    $("case-text").value = r ? utf8Text(r.text) : latin1Text(bytes);
    document.querySelector("details.case-text").open = true;
    clearMessages();
    const words = answer.error ? [answer.error] : r.messages.map((m) => utf8Text(m.text));
    addMessage("general", `${name} was not read into the editor: ` + words.join(" "), true);
    setStatus(`${name}: the reader refuses it; its text is in the case file text box.`, true);
    return;
  }
  const v = r.values;
  state = {
    ...state, name, title1: utf8Text(v.title1), title2: utf8Text(v.title2), unit: v.unit,
    onsetPositive: v.onsetPositive, mobilityPositive: v.mobilityPositive,
    onsetNegative: v.onsetNegative, mobilityNegative: v.mobilityNegative,
    groundFrom: v.groundFrom, groundTo: v.groundTo, groundStep: v.groundStep, increment: v.increment,
    bundles: v.bundles.map((b) => ({ ...b, name: utf8Text(b.name) })),
  };
  fillEditor();
  drawSketch();
  changed();
}

// ---- messages -------------------------------------------------------------------

function clearMessages() {
  document.querySelectorAll(".messages").forEach((el) => { el.textContent = ""; });
  document.querySelectorAll("[aria-invalid]").forEach((el) => el.removeAttribute("aria-invalid"));
  document.querySelectorAll(".row-messages").forEach((el) => el.classList.remove("shown"));
}

function addMessage(where, text, bad = true) {
  let box = document.querySelector(`.messages[data-for="${where}"]`);
  if (!box) box = $("run-messages");
  const line = document.createElement("span");
  line.className = bad ? "message bad" : "message";
  line.textContent = text;
  box.appendChild(line);
  const row = box.closest(".row-messages");
  if (row) row.classList.add("shown");
}

// Where a message of the reader or of the companion's checks belongs.
function placesOf(text, reading) {
  let m;
  if (/TITLE/.test(text)) return ["titles"];
  if (/E-M|METRIC-ENGLISH/.test(text)) return ["units"];
  if (/ONSET OR MOBILILITY|ion mobility/.test(text)) return ["onset"];
  if (/CALCULATION POINTS|XINC/.test(text)) return ["ground"];
  if (/INTEGRATION STEP/.test(text)) return ["increment"];
  if ((m = /ERROR IN LINE +(\d+) OF GEOMETRY/.exec(text))) {
    const n = Number(m[1]);
    return n <= state.bundles.length ? [`bundle:${n}`] : ["bundles"];
  }
  if (/NUMBER OF BUNDLES/.test(text)) return ["bundles"];
  if ((m = /BUNDLES +(\d+) AND +(\d+)/.exec(text))) return [`bundle:${Number(m[1])}`, `bundle:${Number(m[2])}`];
  if ((m = /^bundles (\d+) .* and (\d+)/.exec(text))) return [`bundle:${m[1]}`, `bundle:${m[2]}`];
  if ((m = /^bundle (\d+)/.exec(text))) return [`bundle:${m[1]}`];
  if (/CONDUCTOR|DIAMETER|EQV SP|BUNDLE HEIGHT/.test(text) && reading.refusedBundle > 0) {
    return [`bundle:${reading.refusedBundle}`];
  }
  return ["general"];
}

function showMessages(answer) {
  clearMessages();
  const reading = answer.reading;
  for (const m of reading.messages) {
    const text = utf8Text(m.text);
    placesOf(text, reading).forEach((p) => addMessage(p, text, reading.refused || !/MAY BE/.test(text)));
  }
  for (const p of reading.problems) {
    const text = utf8Text(p);
    placesOf(text, reading).forEach((place) => addMessage(place, text));
  }
  for (const key of answer.notNumbers) {
    const id = key.startsWith("bundle:") ? `bundle-${key.split(":")[1]}-${key.split(":")[2]}` : key;
    const el = $(id);
    if (el) el.setAttribute("aria-invalid", "true");
  }
  // The run's own lines: an option refused by the shared checks goes next to
  // its field; the reader's lines ("name: message") are shown above already.
  const prefix = `${answer.name}: `;
  for (const [key, run] of Object.entries(answer.results)) {
    for (const line of utf8Text(run.stderr).split("\n")) {
      if (line === "" || line.startsWith(prefix)) continue;
      const option = /^ionbelt-profile: (?:sweep |--sweep )?(--[a-z-]+|sweep \w+)/.exec(line);
      const field = option && document.querySelector(`[data-option="${option[1]}"]`);
      if (field) {
        field.setAttribute("aria-invalid", "true");
        const box = field.closest("fieldset").querySelector(".messages") || null;
        if (box) {
          addMessage(box.dataset.for, line);
        } else {
          addMessage("general", line);
        }
      } else if (key !== "profile" && /sweep|clearance/.test(line)) {
        addMessage("studies", line);
      } else {
        addMessage("general", line);
      }
    }
  }
}

// ---- results ----------------------------------------------------------------------

function parseJson(run, name) {
  if (!run || !run.files[name]) return null;
  try {
    return JSON.parse(utf8Text(run.files[name]));
  } catch (error) {
    return null;
  }
}

function show(answer) {
  showMessages(answer);
  const base = stem(answer.name);
  const profile = answer.results.profile;
  const json = parseJson(profile, `${base}.json`);
  $("summary").textContent = utf8Text(profile.stdout) + utf8Text(profile.stderr);
  showPlot($("profile-plot"), profile.files[`${base}.svg`], "No profile: the case did not run.");
  showVerdicts(json, profile.status);
  showBundleTable(json);
  showClearance(answer.results.clearance, base);
  showSweep(answer.results.sweep, base);
  drawSketch();
}

function showPlot(box, bytes, none) {
  box.textContent = "";
  if (!bytes) {
    box.textContent = none;
    return;
  }
  const img = document.createElement("img");
  img.alt = "Plot as ionbelt-profile draws it";
  img.src = "data:image/svg+xml;base64," + btoa(latin1Text(bytes));
  box.appendChild(img);
}

function fmt(v, digits = 2) {
  return typeof v === "number" && isFinite(v) ? v.toFixed(digits) : "–";
}

// `range`: the check's levels outside their formula's valid range
// ({points, why, shown_level}), null when none is.
function verdictCell(label, verdict, value, unit, at, range) {
  const div = document.createElement("div");
  const state = verdict === "holds" ? "holds" : verdict === "EXCEEDED" ? "exceeded" : verdict ? "unknown" : "none";
  div.className = `verdict ${state}`;
  const h = document.createElement("div");
  h.className = "label";
  h.textContent = label;
  const v = document.createElement("div");
  v.className = "value";
  v.textContent = `${fmt(value)} ${unit}` + (range && range.shown_level ? " (out of range)" : "");
  const w = document.createElement("div");
  w.className = "word";
  w.textContent = (verdict || "no limit") + (at !== undefined && at !== null ? ` · at x = ${fmt(at)}` : "") +
    (range ? ` · outside its formula's valid range (${range.why}) at ${range.points} point${range.points === 1 ? "" : "s"}` : "");
  div.append(h, v, w);
  return div;
}

function showVerdicts(json, status) {
  const box = $("verdicts");
  box.textContent = "";
  if (!json) {
    const p = document.createElement("p");
    p.className = "message bad";
    p.textContent = status === 1 ? "The case is refused: see the messages next to the fields."
      : "The case did not run: see the messages.";
    box.appendChild(p);
    return;
  }
  const c = json.check;
  const unit = json.case.length_unit;
  const val = (o) => (o ? o.value : null);
  const at = (o) => (o ? o.x : null);
  box.append(
    verdictCell("max |E| enhanced", c.field_verdict, val(c.largest_field), "kV/m", at(c.largest_field)),
    verdictCell("max |J| ground", c.corona ? c.current_verdict : "no corona", val(c.largest_current), "nA/m²",
      at(c.largest_current)),
    verdictCell("audible noise L50", c.noise_verdict, val(c.largest_noise), "dB(A)", at(c.largest_noise),
      c.noise_out_of_range),
    verdictCell("radio interference", c.ri_verdict, val(c.interference), "dB µV/m", at(c.interference),
      c.ri_out_of_range));
  if (json.row_edge && json.row_edge.check) {
    const e = json.row_edge.check;
    const p = document.createElement("p");
    p.className = "edge";
    p.textContent = `Row edge (±${fmt(json.settings.row_edge)} ${unit}): field ${e.field_verdict || "–"}, ` +
      `current ${e.current_verdict || "–"}, noise ${e.noise_verdict || "–"}, RI ${e.ri_verdict || "–"}`;
    box.appendChild(p);
  }
}

function showBundleTable(json) {
  const table = $("bundle-table");
  table.textContent = "";
  if (!json) return;
  const head = table.createTHead().insertRow();
  for (const h of ["#", "name", "DEQ [m]", "Q [µC/m]", "gradient [kV/cm]", "max gradient [kV/cm]", "onset voltage [kV]"]) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = h;
    head.appendChild(th);
  }
  const body = table.createTBody();
  for (const b of json.bundles) {
    const row = body.insertRow();
    for (const v of [b.number, b.name, fmt(b.DEQ_m, 4), fmt(b.Q_C_per_m * 1e6, 4),
      fmt(b.surface_gradient_kv_per_cm), fmt(b.max_surface_gradient_kv_per_cm), fmt(b.VON_kv, 1)]) {
      row.insertCell().textContent = String(v);
    }
  }
}

function showClearance(run, base) {
  const panel = $("clearance-panel");
  panel.hidden = !run;
  if (!run) return;
  const json = parseJson(run, `${base}-clearance.json`);
  const lines = utf8Text(run.stdout).split("\n").filter((l) => /raise|no raise|clearance|cannot/.test(l));
  $("clearance-text").textContent = lines.length ? lines.join("\n")
    : json ? JSON.stringify(json.clearance) : utf8Text(run.stderr);
}

function showSweep(run, base) {
  const panel = $("sweep-panel");
  panel.hidden = !run;
  if (!run) return;
  showPlot($("sweep-plot"), run.files[`${base}-sweep.svg`], "No sweep plot: see the messages.");
  const text = utf8Text(run.stdout);
  const at = text.indexOf(": sweep of ");
  $("sweep-table").textContent = at >= 0 ? text.slice(text.lastIndexOf("\n", at) + 1) : utf8Text(run.stderr);
}

function showCommand() {
  const runs = runsOf(state, true);
  $("command-line").textContent = runs.map((r) => ["ionbelt-profile", ...r.args].map(shellWord).join(" ")).join("\n");
}

// ---- the cross-section sketch -----------------------------------------------------

const SVG_NS = "http://www.w3.org/2000/svg";
const num = (t) => Number(String(t).trim());
const round2 = (v) => Math.round(v * 100) / 100;
let view = null;          // the sketch's scale: data <-> pixels
let dragging = null;      // {index, pointerId}

function el(name, attrs, parent) {
  const e = document.createElementNS(SVG_NS, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (parent) parent.appendChild(e);
  return e;
}

function sketchScale() {
  const xs = state.bundles.map((b) => num(b.x)).filter(isFinite);
  const hs = state.bundles.map((b) => num(b.height)).filter(isFinite);
  const g = [num(state.groundFrom), num(state.groundTo)].filter(isFinite);
  let x0 = Math.min(...xs, ...g, -10), x1 = Math.max(...xs, ...g, 10);
  const top = Math.max(...hs, 10) * 1.25;
  if (!view || dragging === null) {
    view = { x0, x1, top };
  } else {
    // While dragging the scale stays, so that the bundle stays under the pointer.
    x0 = view.x0; x1 = view.x1;
  }
  return view;
}

function drawSketch() {
  const svg = $("sketch");
  // Drawn in the sketch's own pixels, so that its text keeps its size on a
  // narrow screen; a bundle that has the focus has it again after the redraw.
  const width = Math.max(280, Math.round(svg.clientWidth || 640));
  const height = 260, left = 40, right = 12, topPad = 10, bottom = 28;
  const active = document.activeElement;
  const focused = active && active.closest && active.closest("#sketch .bundle")
    ? active.getAttribute("data-index") : null;
  svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
  svg.textContent = "";
  const v = sketchScale();
  const sx = (x) => left + (x - v.x0) / (v.x1 - v.x0) * (width - left - right);
  const sy = (y) => height - bottom - y / v.top * (height - bottom - topPad);
  view.toData = (px, py) => ({
    x: v.x0 + (px - left) / (width - left - right) * (v.x1 - v.x0),
    y: (height - bottom - py) / (height - bottom - topPad) * v.top,
  });
  const unit = state.unit === "M" ? "m" : "ft";
  // Ground, the ground row and the row edge.
  el("rect", { x: 0, y: sy(0), width, height: bottom, class: "earth" }, svg);
  el("line", { x1: sx(v.x0), y1: sy(0), x2: sx(v.x1), y2: sy(0), class: "ground" }, svg);
  const g0 = num(state.groundFrom), g1 = num(state.groundTo);
  if (isFinite(g0) && isFinite(g1)) {
    el("line", { x1: sx(Math.min(g0, g1)), y1: sy(0) + 4, x2: sx(Math.max(g0, g1)), y2: sy(0) + 4, class: "row" }, svg);
  }
  const edge = num(state.options["--row-edge"]);
  if (String(state.options["--row-edge"] || "").trim() !== "" && isFinite(edge)) {
    for (const x of [-Math.abs(edge), Math.abs(edge)]) {
      el("line", { x1: sx(x), y1: sy(0) + 8, x2: sx(x), y2: topPad, class: "edge" }, svg);
    }
  }
  // Axis ticks.
  const step = niceStep((v.x1 - v.x0) / 8);
  for (let x = Math.ceil(v.x0 / step) * step; x <= v.x1; x += step) {
    el("line", { x1: sx(x), y1: sy(0), x2: sx(x), y2: sy(0) + 5, class: "tick" }, svg);
    const t = el("text", { x: sx(x), y: height - 6, class: "tick-label" }, svg);
    t.textContent = `${round2(x)}`;
  }
  const hstep = niceStep(v.top / 4);
  for (let y = hstep; y < v.top; y += hstep) {
    el("line", { x1: left - 4, y1: sy(y), x2: left, y2: sy(y), class: "tick" }, svg);
    const t = el("text", { x: left - 6, y: sy(y) + 4, class: "tick-label left" }, svg);
    t.textContent = `${round2(y)}`;
  }
  const axis = el("text", { x: left - 6, y: topPad + 4, class: "tick-label left" }, svg);
  axis.textContent = `[${unit}]`;
  // Bundles: a mark each, red positive, blue negative, grey at 0 kV.
  const labels = [];
  state.bundles.forEach((b, i) => {
    const x = num(b.x), y = num(b.height);
    if (!isFinite(x) || !isFinite(y)) return;
    const kv = num(b.kv);
    const group = el("g", { class: `bundle ${kv > 0 ? "pos" : kv < 0 ? "neg" : "earth-wire"}`, tabindex: 0,
      role: "button", "aria-roledescription": "movable bundle",
      "aria-label": `bundle ${i + 1} ${b.name}: x ${b.x}, height ${b.height} ${unit}; arrow keys move it`,
      "data-index": i }, svg);
    el("circle", { cx: sx(x), cy: sy(y), r: 9, class: "hit" }, group);
    el("circle", { cx: sx(x), cy: sy(y), r: 6, class: "mark" }, group);
    el("title", {}, group).textContent = `${b.name || i + 1} ${kv > 0 ? "+" : ""}${b.kv} kV`;
    labels.push({ group, cx: sx(x), cy: sy(y),
      texts: [`${b.name || i + 1} ${kv > 0 ? "+" : ""}${b.kv} kV`, `${b.name || i + 1}`] });
    group.addEventListener("pointerdown", (e) => {
      dragging = { index: i, pointerId: e.pointerId };
      svg.setPointerCapture(e.pointerId);
      e.preventDefault();
    });
    group.addEventListener("keydown", (e) => moveByKey(e, i));
  });
  placeLabels(labels, width, sy(0));
  if (focused !== null) {
    const again = svg.querySelector(`.bundle[data-index="${focused}"]`);
    if (again) again.focus({ preventScroll: true });
  }
}

// Labels of the bundles without overlap: each goes to the first free place
// above its mark (then below), with its voltage or, where that does not fit,
// its name alone; where neither fits, the mark's tooltip and its accessible
// name still tell it. Boxes in the sketch's pixels.
function placeLabels(labels, width, ground) {
  const taken = labels.map((l) => ({ x0: l.cx - 9, x1: l.cx + 9, y0: l.cy - 9, y1: l.cy + 9 }));
  const free = (b) => b.x0 >= 0 && b.x1 <= width && b.y0 >= 0 && b.y1 <= ground &&
    !taken.some((t) => b.x0 < t.x1 && t.x0 < b.x1 && b.y0 < t.y1 && t.y0 < b.y1);
  for (const l of [...labels].sort((a, b) => a.cx - b.cx)) {
    const text = el("text", { x: l.cx, y: l.cy - 12, class: "bundle-label" }, l.group);
    let placed = false;
    for (const words of l.texts) {
      text.textContent = words;
      const half = text.getComputedTextLength() / 2 + 1;
      for (const dy of [-12, -25, -38, 22, 35]) {
        const box = { x0: l.cx - half, x1: l.cx + half, y0: l.cy + dy - 10, y1: l.cy + dy + 3 };
        if (free(box)) {
          text.setAttribute("y", l.cy + dy);
          taken.push(box);
          placed = true;
          break;
        }
      }
      if (placed) break;
    }
    if (!placed) text.remove();
  }
}

function niceStep(raw) {
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10]) if (m * p >= raw) return m * p;
  return 10 * p;
}

function moveBundle(i, x, y) {
  const b = state.bundles[i];
  b.x = String(round2(x));
  b.height = String(round2(Math.max(0.01, y)));
  const xi = $(`bundle-${i + 1}-x`), hi = $(`bundle-${i + 1}-height`);
  if (xi) xi.value = b.x;
  if (hi) hi.value = b.height;
}

function moveByKey(e, i) {
  const d = e.shiftKey ? 1 : 0.1;
  const b = state.bundles[i];
  let x = num(b.x), y = num(b.height);
  if (e.key === "ArrowLeft") x -= d;
  else if (e.key === "ArrowRight") x += d;
  else if (e.key === "ArrowUp") y += d;
  else if (e.key === "ArrowDown") y -= d;
  else return;
  e.preventDefault();
  moveBundle(i, x, y);
  drawSketch();
  changed(true);
}

function wireSketch() {
  const svg = $("sketch");
  const toSvg = (e) => {
    const p = svg.createSVGPoint();
    p.x = e.clientX;
    p.y = e.clientY;
    return p.matrixTransform(svg.getScreenCTM().inverse());
  };
  svg.addEventListener("pointermove", (e) => {
    if (!dragging || e.pointerId !== dragging.pointerId) return;
    const p = toSvg(e);
    const d = view.toData(p.x, p.y);
    moveBundle(dragging.index, d.x, d.y);
    drawSketch();
    changed(true);
  });
  const end = (e) => {
    if (!dragging || e.pointerId !== dragging.pointerId) return;
    dragging = null;
    drawSketch();
    changed();
  };
  svg.addEventListener("pointerup", end);
  svg.addEventListener("pointercancel", end);
  window.addEventListener("resize", () => { if (state) drawSketch(); });
}

// ---- start --------------------------------------------------------------------------

// True when a state read from the address has every field the editor needs,
// as text (a link edited by hand, or from another version, may not): every
// option a text (--saturated true or false), the study's fields likewise.
// Anything else would reach the module as no command line can give it.
function wellFormed(r) {
  const text = (v) => typeof v === "string";
  const object = (v) => typeof v === "object" && v !== null && !Array.isArray(v);
  const options = (o) => Object.entries(o).every(
    ([key, v]) => (key === "--saturated" ? typeof v === "boolean" : text(v)));
  const study = (t) => (t.clearance === undefined || typeof t.clearance === "boolean") &&
    ["sweep", "from", "to", "step"].every((f) => t[f] === undefined || text(t[f]));
  return r !== null && typeof r === "object" && text(r.name) && text(r.title1) && text(r.title2) &&
    (r.unit === "M" || r.unit === "E") && CASE_FIELDS.every((f) => text(r[f])) &&
    Array.isArray(r.bundles) && r.bundles.every((b) => b && BUNDLE_FIELDS.every((f) => text(b[f]))) &&
    (r.options === undefined || (object(r.options) && options(r.options))) &&
    (r.study === undefined || (object(r.study) && study(r.study)));
}

async function start() {
  const examples = Object.keys(IONBELT_EXAMPLES);
  const select = $("example");
  const none = document.createElement("option");
  none.value = "";
  none.textContent = "choose…";
  select.appendChild(none);
  for (const name of examples) {
    const o = document.createElement("option");
    o.value = name;
    o.textContent = name;
    select.appendChild(o);
  }
  startWorker();
  wireEditor();
  wireSketch();
  // A link pasted into the open page changes only the part after '#'.
  window.addEventListener("hashchange", () => {
    if (location.hash.slice(1) !== encodeState(state)) openAddress();
  });
  if (location.hash.length > 1 && openAddress()) return;
  const damaged = location.hash;
  state = { name: "bipole.dat", options: defaultOptions(), study: defaultStudy() };
  await loadCaseText(latin1Bytes(IONBELT_EXAMPLES["bipole.dat"]), "bipole.dat");
  // A damaged link stays in the address (to be copied or mended) until the
  // first edit; the warning stays until dismissed or a link is read.
  if (damaged.length > 1) history.replaceState(null, "", damaged);
}

// A link whose option is not text (edited by hand): the warning gives the
// command line's words on the first such value it refuses (else says the
// value must be text), as the option's field would.
function explainLinkOption(restored, kept) {
  const options = restored && typeof restored === "object" ? restored.options : null;
  if (!options || typeof options !== "object") return;
  const bad = Object.entries(options)
    .filter(([key, v]) => key !== "--saturated" && typeof v !== "string")
    .map(([name, v]) => [name, typeof v === "object" ? JSON.stringify(v) : String(v)]);
  if (bad.length === 0) return;
  Promise.all(bad.map(([name, text]) => ask({ kind: "check", name, text }))).then((answers) => {
    if (answers.some((a) => a.cancelled) || $("link-warning").hidden) return;
    const refused = answers.find((a) => a.problem);
    const words = refused ? refused.problem
      : `${bad[0][0]} must be given as text in a link, not ${bad[0][1]}`;
    $("link-warning-text").textContent = `The page's address holds no case this page can read: ${words}. ${kept}`;
  });
}

// Reads the case of the address into the editor and computes it; true when
// it did. A link that holds no case this page can read leaves the editor as
// it is, the address as it is, and a warning that lasts.
function openAddress() {
  let restored = null;
  try {
    restored = decodeState(location.hash.slice(1));
  } catch (error) {
    restored = null;
  }
  if (!wellFormed(restored)) {
    const kept = (state ? "the case in the editor is kept." : "the example is shown in its place.") +
      " The address is left as it is until the next edit.";
    $("link-warning-text").textContent = "The page's address holds no case this page can read: " + kept;
    $("link-warning").hidden = false;
    explainLinkOption(restored, kept);
    return false;
  }
  $("link-warning").hidden = true;
  unitSwitch = null;
  state = { ...restored, options: { ...defaultOptions(), ...restored.options },
    study: { ...defaultStudy(), ...restored.study } };
  fillEditor();
  drawSketch();
  changed();
  return true;
}

start();
