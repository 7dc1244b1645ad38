#!/usr/bin/python3
"""Runs two builds of the program on the same case files and compares what
each run leaves: console output, error output, exit status and SKYRUN.OUT.
A speed-up must leave all of them byte-identical.

    bench/compare_outputs.py OLD_BINARY NEW_BINARY CASE.dat...

Each case runs in a fresh folder of its own, copied there as case.dat and
named on the console. Prints the differing cases; exit status 1 if any.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def run(binary, case, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copyfile(case, os.path.join(folder, "case.dat"))
    done = subprocess.run([binary], input=b"case.dat\n", cwd=folder, capture_output=True)
    report_path = os.path.join(folder, "SKYRUN.OUT")
    report = open(report_path, "rb").read() if os.path.isfile(report_path) else None
    return done.returncode, done.stdout, done.stderr, report


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    cases = sys.argv[3:]
    differ = 0
    with tempfile.TemporaryDirectory() as work:
        for case in cases:
            a = run(old, case, os.path.join(work, "old"))
            b = run(new, case, os.path.join(work, "new"))
            if a != b:
                what = [n for n, x, y in zip(("status", "stdout", "stderr", "report"), a, b)
                        if x != y]
                print("%s: %s differ" % (case, ", ".join(what)))
                differ += 1
    print("%d cases, %d differ" % (len(cases), differ))
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
