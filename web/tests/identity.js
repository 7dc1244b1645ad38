// Identity of the page's module with the native ionbelt-profile: the same
// command line on the same case file gives the same standard output, error
// output, exit status and CSV, JSON and SVG files, byte for byte. Cases: the
// examples, every case file of the end-to-end cases (refused ones too) and
// seeded random cases; option sets as the page uses them (limits and the row
// edge, weather and the corona-effect choices, clearance, a sweep, a ground
// row of the command line's own).
//   node identity.js --module build-web/ionbelt_web.js --native build/ionbelt-profile
//                    [--random 100] [--seed 1]
// Prints one line per difference and "N passed, N failed"; exit status 1 on
// any difference, with one exception, counted and printed on every run: a
// JSON number written with all 17 digits of a double (the noise and
// interference levels and the maximum gradients, which are not rounded to
// single precision) may differ from the native one in its last bits, because
// the C libraries' log10, pow and hypot differ there (glibc's, and its FMA
// paths, against emscripten's musl). Such a number must agree to TOLERANCE,
// and the JSON around it byte for byte.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");

const root = path.resolve(__dirname, "..", "..");
const arg = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
};
const modulePath = path.resolve(arg("--module", path.join(root, "build-web", "ionbelt_web.js")));
const nativePath = path.resolve(arg("--native", path.join(root, "build", "ionbelt-profile")));
const randomCount = Number(arg("--random", "100"));
const seed = arg("--seed", "1");

// The option sets, each a command line without the outputs and the case.
const SETS = {
  plain: [],
  limits: ["--max-field", "25", "--max-current", "30", "--max-noise", "45", "--max-ri", "58",
           "--row-edge", "20"],
  weather: ["--peek", "0.5", "--altitude", "1500", "--weather", "foul", "--noise-formula", "bpa",
            "--ri-formula", "bpa", "--season", "winter", "--max-noise", "40"],
  onset: ["--onset", "15,14", "--air-density", "0.9", "--receiver-height", "2", "--antenna-height",
          "3", "--frequency", "1", "--ground=-50:50:2.5", "--noise-formula", "criepi"],
  saturated: ["--saturated", "--row-edge", "25", "--max-field", "30"],
  clearance: ["--max-field", "15", "--max-current", "20", "--clearance"],
  sweep: ["--sweep", "spread=0.8:1.2:0.1", "--max-field", "25", "--max-ri", "50"],
};
const OUTPUTS = ["--csv", "o.csv", "--json", "o.json", "--svg", "o.svg"];
// A double may differ by this much relative to its size (relative to 1 below
// 1: a level of -0.97 dB is a difference of terms near 100 dB): rounding
// differences of log10, pow and hypot, carried through the formulas' sums.
const TOLERANCE = 1e-12;

function apart(a, b) {
  return Math.abs(a - b) / Math.max(1, Math.abs(a), Math.abs(b));
}

// Compares two JSON texts: null when they are the same bytes; else
// {numbers, worst} when they differ only in numbers within TOLERANCE (how
// many and the largest relative difference); else false.
const NUMBER = /-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?/g;
function jsonNumbersOnly(want, got) {
  if (Buffer.compare(want, got) === 0) return null;
  const a = want.toString("latin1"), b = Buffer.from(got).toString("latin1");
  if (a.replace(NUMBER, "#") !== b.replace(NUMBER, "#")) return false;
  const x = a.match(NUMBER), y = b.match(NUMBER);
  let numbers = 0, worst = 0;
  for (let i = 0; i < x.length; i++) {
    if (x[i] === y[i]) continue;
    const d = apart(Number(x[i]), Number(y[i]));
    if (!(d <= TOLERANCE)) return false;
    numbers++;
    if (d > worst) worst = d;
  }
  return { numbers, worst };
}

function caseFiles() {
  const cases = [];
  for (const name of fs.readdirSync(path.join(root, "examples")).sort()) {
    if (name.endsWith(".dat")) cases.push({ file: path.join(root, "examples", name), sets: Object.keys(SETS) });
  }
  const golden = path.join(root, "tests", "cases");
  for (const dir of fs.readdirSync(golden).sort()) {
    const files = path.join(golden, dir, "files");
    if (!fs.existsSync(files)) continue;
    for (const name of fs.readdirSync(files).sort()) {
      const file = path.join(files, name);
      if (fs.statSync(file).isFile()) cases.push({ file, sets: Object.keys(SETS) });
    }
  }
  const randomDir = fs.mkdtempSync(path.join(os.tmpdir(), "ionbelt-random-"));
  const made = spawnSync("/usr/bin/python3", [
    path.join(root, "tests", "identity", "random_cases.py"),
    "--count", String(randomCount), "--seed", seed, "--out", randomDir,
  ]);
  if (made.status !== 0) throw new Error("random_cases.py failed: " + made.stderr);
  fs.readdirSync(randomDir).sort().forEach((name, i) => {
    // Every random case with the quick sets; the studies (a dozen runs each)
    // on every fifth.
    const sets = i % 5 === 0 ? Object.keys(SETS) : ["plain", "limits", "weather", "onset", "saturated"];
    cases.push({ file: path.join(randomDir, name), sets });
  });
  return { cases, cleanup: () => fs.rmSync(randomDir, { recursive: true, force: true }) };
}

function native(file, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ionbelt-native-"));
  const name = path.basename(file);
  fs.copyFileSync(file, path.join(dir, name));
  const run = spawnSync(nativePath, [...args, name], { cwd: dir, maxBuffer: 1 << 28 });
  const files = {};
  for (const out of ["o.csv", "o.json", "o.svg"]) {
    const p = path.join(dir, out);
    if (fs.existsSync(p)) files[out] = fs.readFileSync(p);
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr, files };
}

function firstDifference(a, b) {
  const x = Buffer.from(a), y = Buffer.from(b);
  let i = 0;
  while (i < x.length && i < y.length && x[i] === y[i]) i++;
  const line = x.subarray(0, i).toString("latin1").split("\n").length;
  const show = (buf) => JSON.stringify(buf.subarray(Math.max(0, i - 20), i + 40).toString("latin1"));
  return `line ${line}: native ${show(x)}, module ${show(y)}`;
}

async function main() {
  const factory = require(modulePath);
  const module = await factory();
  const { cases, cleanup } = caseFiles();
  let passed = 0, failed = 0, runs = 0;
  let lastBitRuns = 0, lastBitNumbers = 0, lastBitWorst = 0;
  const started = Date.now();
  try {
    for (const c of cases) {
      for (const set of c.sets) {
        const args = [...SETS[set], ...OUTPUTS];
        const want = native(c.file, args);
        const name = path.basename(c.file);
        const got = module.run([...args, name], { [name]: new Uint8Array(fs.readFileSync(c.file)) });
        runs++;
        const problems = [];
        if (got.status !== want.status) problems.push(`status native ${want.status}, module ${got.status}`);
        for (const stream of ["stdout", "stderr"]) {
          if (Buffer.compare(Buffer.from(got[stream]), want[stream]) !== 0) {
            problems.push(`${stream} ${firstDifference(want[stream], got[stream])}`);
          }
        }
        const names = new Set([...Object.keys(want.files), ...Object.keys(got.files)]);
        for (const out of names) {
          if (!(out in want.files) || !(out in got.files)) {
            problems.push(`${out} written by ${out in want.files ? "native" : "module"} only`);
          } else if (out === "o.json") {
            const near = jsonNumbersOnly(want.files[out], got.files[out]);
            if (near === false) {
              problems.push(`${out} ${firstDifference(want.files[out], got.files[out])}`);
            } else if (near !== null) {
              lastBitRuns++;
              lastBitNumbers += near.numbers;
              if (near.worst > lastBitWorst) lastBitWorst = near.worst;
            }
          } else if (Buffer.compare(Buffer.from(got.files[out]), want.files[out]) !== 0) {
            problems.push(`${out} ${firstDifference(want.files[out], got.files[out])}`);
          }
        }
        const label = `${path.relative(root, c.file).startsWith("..") ? name : path.relative(root, c.file)} [${set}]`;
        if (problems.length === 0) {
          passed++;
        } else {
          failed++;
          console.log(`DIFFERS ${label}: ${problems.join("; ")}`);
        }
      }
    }
  } finally {
    cleanup();
  }
  console.log(`identity: ${cases.length} case files, ${runs} runs in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  console.log(`identity: every output byte for byte but ${lastBitNumbers} double-precision JSON ` +
    `numbers in ${lastBitRuns} runs, which differ in their last digits (at most ` +
    `${lastBitWorst.toExponential(1)} relative; allowed ${TOLERANCE}): the C libraries' log10, ` +
    `pow and hypot`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
