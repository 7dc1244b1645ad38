#!/usr/bin/python3
"""Whole-process timing of two builds of ionbelt-field, alternating them run by
run so that both see the same load on a shared, noisy machine; prints the
median wall time and processor time of each and their ratios (old / new:
above 1 is faster), and whether the two builds' ground profiles agree.

    bench/field_speed.py OLD_BINARY NEW_BINARY [--rounds 7] [CASE] [-- OPTIONS...]

The case is examples/bipole.dat at default settings unless given; OPTIONS
(after --) go to both builds, e.g. -- --wind 5.
"""
import argparse
import csv
import io
import os
import resource
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "bipole.dat")


def timed(binary, case, options):
    """(wall seconds, processor seconds of the child, CSV text, exit status)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run([binary, case, "--csv", "-"] + options, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, done.stdout.decode(), done.returncode


def peaks(text):
    """The largest |EENH| [kV/m] and |CURG| [nA/m2] of a CSV ground profile."""
    rows = list(csv.DictReader(line for line in io.StringIO(text) if not line.startswith("#")))
    if not rows:
        return float("nan"), float("nan")
    return (max(abs(float(r["EENH [kV/m]"])) for r in rows),
            max(abs(float(r["CURG [nA/m2]"])) for r in rows))


def main():
    argv = sys.argv[1:]
    options = []
    if "--" in argv:
        options = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("case", nargs="?", default=EXAMPLE)
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args(argv)
    times = {"old": [], "new": []}
    out = {}
    for _ in range(args.rounds):
        for which in ("old", "new"):
            wall, cpu, text, status = timed(getattr(args, which), args.case, options)
            times[which].append((wall, cpu))
            out[which] = (text, status)
    for which in ("old", "new"):
        wall = statistics.median(t[0] for t in times[which])
        cpu = statistics.median(t[1] for t in times[which])
        e, j = peaks(out[which][0])
        print(f"{which}: median wall {wall:7.2f} s, processor {cpu:7.2f} s, status "
              f"{out[which][1]}, max |EENH| {e:.3f} kV/m, max |CURG| {j:.3f} nA/m2")
    wall_ratio = statistics.median(t[0] for t in times["old"]) / statistics.median(
        t[0] for t in times["new"])
    cpu_ratio = statistics.median(t[1] for t in times["old"]) / statistics.median(
        t[1] for t in times["new"])
    print(f"ratio old/new: wall {wall_ratio:.2f}, processor {cpu_ratio:.2f} "
          f"({args.rounds} rounds, alternating)")


if __name__ == "__main__":
    main()
