// Identity of the page's module with the native ionbelt-profile: the same
// command line on the same case file gives the same standard output, error
// output, exit status and CSV, JSON and SVG files, byte for byte. Cases: the
// examples, every case file of the end-to-end cases (refused ones too) and
// seeded random cases; option sets as the page uses them (limits and the row
// edge, weather and the corona-effect choices, clearance, a sweep, a ground
// row of the command line's own), and on the examples the accuracy control
// with the clearance and a sweep, and values both refuse.
//   node identity.js --module build-web/ionbelt_web.js --native build/ionbelt-profile
//                    [--random 100] [--seed 1]
// Prints one line per difference and "N passed, N failed"; exit status 1 on
// any difference. (The C libraries' log10, pow and hypot may differ in the
// last bit of a double between the native build and this one; every result
// is stored in single precision, which has so far absorbed every such
// difference. This test is what shows it still does.)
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
// The accuracy control with each study, the row edge, weather and corona
// effects, on the examples only (each trial and value a few halved runs).
const ACCURACY_SETS = {
  "accuracy clearance": ["--accuracy", "0.5", "--max-field", "15", "--max-current", "20",
                         "--row-edge", "20", "--peek", "0.5", "--clearance"],
  "accuracy sweep": ["--accuracy", "0.5", "--sweep", "raise=0:4:2", "--row-edge", "20",
                     "--altitude", "1000", "--weather", "foul", "--noise-formula", "bpa",
                     "--max-noise", "40"],
};
// Values refused before any case runs, on the examples: the page's reading
// of its options is the command line's, the same words and status.
const REFUSED = {
  "empty value": ["--receiver-height", ""],
  "hexadecimal": ["--max-field", "0x10"],
  "word": ["--max-steps", "many"],
  "nan": ["--altitude", "nan"],
  "empty ground": ["--ground", ""],
  "empty onset": ["--onset", ""],
  "empty choice": ["--season", ""],
  "onset and peek": ["--onset", "15", "--peek", "0.5"],
  "sweep count": ["--sweep", "raise=0:10000:1"],
};
const OUTPUTS = ["--csv", "o.csv", "--json", "o.json", "--svg", "o.svg"];
function caseFiles() {
  const cases = [];
  for (const name of fs.readdirSync(path.join(root, "examples")).sort()) {
    if (name.endsWith(".dat")) {
      cases.push({ file: path.join(root, "examples", name),
        sets: [...Object.keys(SETS), ...Object.keys(ACCURACY_SETS), ...Object.keys(REFUSED)] });
    }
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
  const started = Date.now();
  try {
    for (const c of cases) {
      for (const set of c.sets) {
        const args = [...(SETS[set] || ACCURACY_SETS[set] || REFUSED[set]), ...OUTPUTS];
        const want = native(c.file, args);
        const name = path.basename(c.file);
        const got = module.run([...args, name], { [name]: new Uint8Array(fs.readFileSync(c.file)) });
        runs++;
        const problems = [];
        if (got.status !== want.status) problems.push(`status native ${want.status}, module ${got.status}`);
        // The combinations are taken, not refused alike on both sides.
        if (set in ACCURACY_SETS && got.status === 2) {
          problems.push(`refused: ${Buffer.from(got.stderr).toString().trim()}`);
        }
        for (const stream of ["stdout", "stderr"]) {
          if (Buffer.compare(Buffer.from(got[stream]), want[stream]) !== 0) {
            problems.push(`${stream} ${firstDifference(want[stream], got[stream])}`);
          }
        }
        const names = new Set([...Object.keys(want.files), ...Object.keys(got.files)]);
        for (const out of names) {
          if (!(out in want.files) || !(out in got.files)) {
            problems.push(`${out} written by ${out in want.files ? "native" : "module"} only`);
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
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
