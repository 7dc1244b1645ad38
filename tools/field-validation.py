#!/usr/bin/env python3
"""Validation studies of ionbelt-field over case files: prints the Markdown tables of
docs/field-validation.md (below onset, mesh and far-boundary convergence, mesh
halving point by point, the side-by-side comparison with the converged flux-line
results, the bipolar checks and the time and memory of the example bipole).

Usage: tools/field-validation.py [--build build] [--only NAME ...]
The coaxial table comes from build/tests/coaxial_study.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIPOLE = os.path.join(ROOT, "examples", "bipole.dat")
MONOPOLE = os.path.join(ROOT, "examples", "monopole.dat")
EPS0 = 8.854e-12  # [F/m], the solver's


def run_field(build, case, *options, unconverged=False):
    """ionbelt-field's JSON for a case; options are extra command-line words. With
    unconverged, a run stopped at the iteration limit (status 4) is returned too."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "r.json")
        proc = subprocess.run([os.path.join(build, "ionbelt-field"), case, "--json", out,
                               *map(str, options)], capture_output=True, text=True)
        if proc.returncode != 0 and not (unconverged and proc.returncode == 4):
            sys.exit(f"ionbelt-field {case} {options}: exit {proc.returncode}\n{proc.stderr}")
        with open(out) as f:
            return json.load(f)


def run_profile(build, case, *options):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "r.json")
        subprocess.run([os.path.join(build, "ionbelt-profile"), case, "--json", out,
                        *map(str, options)], check=True, capture_output=True)
        with open(out) as f:
            return json.load(f)


def with_text(case, replace):
    """A temporary copy of a case file with its lines passed through replace()."""
    with open(case) as f:
        lines = f.read().splitlines()
    fd, path = tempfile.mkstemp(suffix=".dat")
    with os.fdopen(fd, "w") as f:
        f.write("\n".join(replace(lines)) + "\n")
    return path


def column(result, key):
    return [p[key] for p in result["points"]]


def maxima(result):
    """Ground maxima: largest positive and negative field and current density."""
    e, j = column(result, "EENH_kv_per_m"), column(result, "CURG_na_per_m2")
    found = {"E+": max(e), "E-": min(e), "J+": max(j), "J-": min(j)}
    return {k: v for k, v in found.items() if (v > 0) == (k[1] == "+") and v != 0}


def pct(a, b):
    return 100.0 * (a / b - 1.0) if b else float("nan")


def below_onset(build):
    print("### Below onset\n")
    print("| case | ground points | largest error of the ground field [%] |")
    print("|---|---|---|")
    # One conductor, 100 kV, 30 mm, 10 m up (9 kV/cm, below 15): exact field of a
    # cylinder above a plane, line charges +-q at +-d, d = sqrt(h^2 - a^2).
    for kv, h, onset in ((100, 10.0, 15), (300, 15.0, 40)):
        case = with_text(BIPOLE, lambda lines: lines[:2] + ["M", f"{onset} 1.5 {onset} 1.8",
                                                            "-40 40 1",
                                                            "0.1", f"POS 0 {h} 1 30 0 {kv}"])
        r = run_field(build, case)
        os.unlink(case)
        a = r["bundles"][0]["equivalent_radius_m"]
        q = 2 * math.pi * EPS0 * kv * 1e3 / math.acosh(h / a)
        d = math.sqrt(h * h - a * a)
        worst = 0.0
        for p in r["points"]:
            x = p["x_m"]
            exact = q / (math.pi * EPS0) * d / (x * x + d * d) / 1e3
            worst = max(worst, abs(pct(p["EENH_kv_per_m"], exact)))
        assert not r["bundles"][0]["corona"]
        print(f"| {kv} kV, 30 mm, {h:g} m up | {len(r['points'])} | {worst:.3f} |")
    print()


def convergence(build):
    print("### Mesh and far boundary\n")
    print("| case | variant | nodes | max E+ | max E- | max J+ | max J- | corona currents [uA/m] "
          "| largest change of a maximum [%] |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name, case in (("bipole", BIPOLE), ("monopole", MONOPOLE)):
        base = None
        for label, options in (("default", []), ("mesh x 0.5", ["--mesh-scale", 0.5]),
                               ("far x 2", ["--far-factor", 2]),
                               ("mesh x 0.5, far x 2", ["--mesh-scale", 0.5, "--far-factor", 2])):
            r = run_field(build, case, *options)
            m = maxima(r)
            currents = " / ".join(f"{b['corona_current_a_per_m'] * 1e6:.4g}" for b in r["bundles"])
            if base is None:
                base, change = m, "-"
            else:
                change = f"{max(abs(pct(m[k], base[k])) for k in m):.2f}"
            cells = " | ".join(f"{m[k]:.2f}" if k in m else "-" for k in ("E+", "E-", "J+", "J-"))
            print(f"| {name} | {label} | {r['mesh']['nodes']} | {cells} | {currents} | {change} |")
    print("\nField maxima in kV/m, current density maxima in nA/m2 (E-, J- the most negative).\n")


def halving(build):
    """Every mesh size halved, point by point: the relative change of ENOM, EENH and CURG at
    each ground point whose value exceeds a tenth of that column's peak magnitude."""
    print("### Mesh halving point by point\n")
    keys = ("ENOM_kv_per_m", "EENH_kv_per_m", "CURG_na_per_m2")
    tables = []
    print("| case | model | iterations default / halved | converged | points over 0.2 % "
          "(ENOM / EENH / CURG) | largest change [%] (ENOM / EENH / CURG) |")
    print("|---|---|---|---|---|---|")
    for name, case in (("bipole", BIPOLE), ("monopole", MONOPOLE)):
        for model in ("mean", "local"):
            a = run_field(build, case, "--emission", model, unconverged=True)
            b = run_field(build, case, "--emission", model, "--mesh-scale", 0.5,
                          unconverged=True)
            rows, over, worst = [], [], []
            for key in keys:
                va, vb = column(a, key), column(b, key)
                peak = max(abs(v) for v in va)
                change = [pct(y, x) if abs(x) > 0.1 * peak else None for x, y in zip(va, vb)]
                rows.append(change)
                big = [c for c in change if c is not None]
                over.append(str(sum(abs(c) > 0.2 for c in big)))
                worst.append(f"{max(abs(c) for c in big):.2f}")
            its = f"{a['convergence']['iterations']} / {b['convergence']['iterations']}"
            done = f"{'yes' if a['convergence']['converged'] else 'no'} / " \
                   f"{'yes' if b['convergence']['converged'] else 'no'}"
            print(f"| {name} | {model} | {its} | {done} | {' / '.join(over)} "
                  f"| {' / '.join(worst)} |")
            tables.append((name, model, [p["x_m"] for p in a["points"]], rows))
    print("\nPoints at or below a tenth of the column's peak are not counted.\n")
    for name in ("bipole", "monopole"):
        mine = [t for t in tables if t[0] == name]
        print(f"{name}: change on halving the mesh [%] (- at or below a tenth of the peak)\n")
        print("| x [m] | " + " | ".join(f"{c} {t[1]}" for t in mine for c in ("ENOM", "EENH", "CURG"))
              + " |")
        print("|---|" + "---|" * (3 * len(mine)))
        for i, x in enumerate(mine[0][2]):
            cells = " | ".join("-" if r[i] is None else f"{r[i]:+.2f}" for t in mine for r in t[3])
            print(f"| {x:.4g} | {cells} |")
        print()


def side_by_side(build):
    print("### Against the converged flux-line results\n")
    for name, case, xs in (("bipole", BIPOLE, (-30, -20, -10, -6, -3, 0, 3, 6, 10, 20, 30)),
                           ("monopole", MONOPOLE, (-100, -60, -30, -10, 0, 10, 30, 60, 100))):
        f = run_field(build, case)
        p = run_profile(build, case, "--accuracy", 0.1)
        fp = {round(q["x"], 3): q for q in f["points"]}
        pp = {round(q["x"], 3): q for q in p["points"]}
        unit = "m" if name == "bipole" else "ft"
        print(f"{name} (`examples/{name}.dat`): flux lines with `--accuracy 0.1`, 2-D solver at "
              "default settings\n")
        print(f"| x [{unit}] | ENOM flux lines | ENOM 2-D | EENH flux lines | EENH 2-D "
              "| CURG flux lines | CURG 2-D |")
        print("|---|---|---|---|---|---|---|")
        for x in xs:
            a, b = pp[float(x)], fp[float(x)]
            print(f"| {x} | {a['ENOM_kv_per_m']:.2f} | {b['ENOM_kv_per_m']:.2f} "
                  f"| {a['EENH_kv_per_m']:.2f} | {b['EENH_kv_per_m']:.2f} "
                  f"| {a['CURG_na_per_m2']:.2f} | {b['CURG_na_per_m2']:.2f} |")
        print()
        for b in f["bundles"]:
            print(f"- {b['name']}: 2-D corona current {b['corona_current_a_per_m'] * 1e6:.4g} uA/m")
        print()


def bipolar(build):
    print("### Bipolar checks\n")
    r = run_field(build, BIPOLE)
    print("Charge balance of the example bipole [uA/m]:\n")
    print("| species | emitted | to ground | to the other pole | to the far boundary "
          "| recombined | closure error [%] |")
    print("|---|---|---|---|---|---|---|")
    for species, bal in r["balance"].items():
        emitted = sum(bal["emitted_a_per_m"].values())
        collected = sum(bal["to_conductors_a_per_m"].values())
        parts = (bal["to_ground_a_per_m"], collected, bal["to_far_boundary_a_per_m"],
                 bal["recombined_a_per_m"])
        cells = " | ".join(f"{v * 1e6:.4f}" for v in (emitted, *parts))
        print(f"| {species} | {cells} | {pct(sum(parts), emitted):.1e} |")
    print()

    e = column(r, "EENH_kv_per_m")
    j = column(r, "CURG_na_per_m2")
    n = len(e)
    asym_e = max(abs(e[k] + e[n - 1 - k]) for k in range(n)) / max(map(abs, e))
    asym_j = max(abs(j[k] + j[n - 1 - k]) for k in range(n)) / max(map(abs, j))
    print("Antisymmetry: the example bipole with equal mobilities is symmetric.\n")

    sym = with_text(BIPOLE, lambda lines: [l if i != 3 else "15 1.5 15 1.5"
                                           for i, l in enumerate(lines)])
    s = run_field(build, sym)
    e = column(s, "EENH_kv_per_m")
    j = column(s, "CURG_na_per_m2")
    sym_e = max(abs(e[k] + e[n - 1 - k]) for k in range(n)) / max(map(abs, e))
    sym_j = max(abs(j[k] + j[n - 1 - k]) for k in range(n)) / max(map(abs, j))
    print("| bipole | largest E(x) + E(-x), % of peak | largest J(x) + J(-x), % of peak |")
    print("|---|---|---|")
    print(f"| mobilities 1.5 / 1.5 (symmetric) | {100 * sym_e:.3f} | {100 * sym_j:.3f} |")
    print(f"| mobilities 1.5 / 1.8 (the example) | {100 * asym_e:.3f} | {100 * asym_j:.3f} |")
    print()

    print("A monopole and the recombination coefficient (`examples/monopole.dat`):\n")
    print("| R [m3/s] | corona current [uA/m] | max EENH [kV/m] | max CURG [nA/m2] |")
    print("|---|---|---|---|")
    for rec in (0, 2.2e-12, 1e-9):
        m = run_field(build, MONOPOLE, "--recombination", rec)
        mx = maxima(m)
        print(f"| {rec:g} | {m['bundles'][0]['corona_current_a_per_m'] * 1e6:.6f} "
              f"| {mx['E+']:.4f} | {mx['J+']:.4f} |")
    print()

    print("Wind on the symmetric bipole (+ towards +x):\n")
    print("| wind [m/s] | max E+ at x | max E+ | min E- at x | min E- | max J+ | min J- "
          "| same bytes as no wind |")
    print("|---|---|---|---|---|---|---|---|")
    calm = json.dumps(s["points"])
    for w in (None, 0, 2, 5, -5):
        t = s if w is None else run_field(build, sym, "--wind", w)
        e = column(t, "EENH_kv_per_m")
        j = column(t, "CURG_na_per_m2")
        x = column(t, "x_m")
        kmax, kmin = e.index(max(e)), e.index(min(e))
        same = "-" if w is None else ("yes" if json.dumps(t["points"]) == calm else "no")
        print(f"| {'none' if w is None else w} | {x[kmax]:g} | {e[kmax]:.2f} | {x[kmin]:g} "
              f"| {e[kmin]:.2f} | {max(j):.2f} | {min(j):.2f} | {same} |")
    os.unlink(sym)
    print()


def speed(build):
    print("### Time and memory\n")
    print("| run | nodes | iterations | wall [s] | user [s] | max resident [MB] |")
    print("|---|---|---|---|---|---|")
    for label, options in (("example bipole, default", []),):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "r.json")
            proc = subprocess.run(["/usr/bin/time", "-v", os.path.join(build, "ionbelt-field"),
                                   BIPOLE, "--json", out, *map(str, options)],
                                  capture_output=True, text=True, check=True)
            with open(out) as f:
                r = json.load(f)
        t = proc.stderr
        wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", t).group(1)
        seconds = sum(float(v) * 60 ** i for i, v in enumerate(reversed(wall.split(":"))))
        user = float(re.search(r"User time \(seconds\): (\S+)", t).group(1))
        rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", t).group(1))
        print(f"| {label} | {r['mesh']['nodes']} | {r['convergence']['iterations']} "
              f"| {seconds:.1f} | {user:.1f} | {rss / 1024:.0f} |")
    print(f"\nMachine: {os.cpu_count()} processors.\n")


STUDIES = {"below": below_onset, "convergence": convergence, "halving": halving,
           "compare": side_by_side,
           "bipolar": bipolar, "speed": speed}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--only", nargs="*", choices=STUDIES, default=list(STUDIES))
    args = parser.parse_args()
    for name in args.only:
        STUDIES[name](args.build)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
