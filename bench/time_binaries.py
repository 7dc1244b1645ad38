#!/usr/bin/python3
"""Whole-process timing of two builds of the program, alternating them run by
run so that both see the same load on a shared, noisy machine; reports the
median wall time of each and their ratio (old / new: above 1 is faster).

    bench/time_binaries.py OLD_BINARY NEW_BINARY [--rounds 31]

Cases: the metric example, a bipole with 100 ground points and a 0.01 m
increment, 24 bundles whose 100 flux lines all run to the step limit, and the
start-up alone (an empty console: the run ends at the first prompt).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def bipole_100_points():
    return ("BIPOLE, 100 GROUND POINTS, 0.01 M INCREMENT\nBENCHMARK\nM\n15 1.5 15 1.8\n"
            "-49.5 49.5 1\n0.01\nPOS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n")


def step_limit_24_bundles():
    text = ("24 BUNDLES, EVERY FLUX LINE AT THE STEP LIMIT\nBENCHMARK\nM\n15 1.5 15 1.8\n"
            "-49.5 49.5 1\n0.0001\n")
    for i in range(24):
        text += "B%d %d %d 2 30 40 %s\n" % (i + 1, -46 + 4 * i, 15 + (i % 3) * 5,
                                          "-500" if i % 2 else "500")
    return text


def timed(binary, folder, answer):
    start = time.perf_counter()
    subprocess.run([binary], input=answer, cwd=folder, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=31)
    args = parser.parse_args()
    binaries = [os.path.abspath(args.old), os.path.abspath(args.new)]
    with tempfile.TemporaryDirectory() as work:
        cases = []
        for name, text in [
            ("example", open(os.path.join(HERE, "..", "examples", "bipole.dat")).read()),
            ("bipole 100 points 0.01 m", bipole_100_points()),
            ("24 bundles step limit", step_limit_24_bundles()),
            ("start-up", None),
        ]:
            folder = os.path.join(work, str(len(cases)))
            os.makedirs(folder)
            if text is None:
                answer = b""
            else:
                with open(os.path.join(folder, "case.dat"), "w") as f:
                    f.write(text)
                answer = b"case.dat\n"
            cases.append((name, folder, answer))
        times = {(c[0], b): [] for c in cases for b in (0, 1)}
        for r in range(args.rounds):
            for name, folder, answer in cases:
                order = (0, 1) if r % 2 == 0 else (1, 0)
                for b in order:
                    times[(name, b)].append(timed(binaries[b], folder, answer))
        print("%-26s %12s %12s %8s" % ("case", "old [ms]", "new [ms]", "ratio"))
        for name, _, _ in cases:
            old = statistics.median(times[(name, 0)]) * 1000
            new = statistics.median(times[(name, 1)]) * 1000
            print("%-26s %12.2f %12.2f %8.2f" % (name, old, new, old / new))


if __name__ == "__main__":
    main()
