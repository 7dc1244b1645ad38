#!/usr/bin/python3
"""Writes seeded random case files for the identity checks of the parallel and
the serial computation (and of an old and a new build of the program).

    random_cases.py --count 300 --seed 1 --out DIR

Cases: monopoles, bipoles, corridors of several bipoles with 0 kV earth wires,
and scattered bundles, in metric and English units, with integration
increments from 0.001 m to 1 m (log-uniform), so that flux lines reach their
bundle, run into the 5000-step limit or meet a vanishing field. The same seed
gives the same files on every machine (Python's Mersenne Twister).
"""
import argparse
import math
import os
import random

FEET_PER_METRE = 3.28


def bundle(rng, x, y, kv, earth=False):
    """One bundle line: x, y [m], voltage [kV]; an earth wire is one thin conductor."""
    if earth:
        return dict(n=1, diam=rng.uniform(9, 16), spac=0.0, x=x, y=y, kv=0.0)
    n = rng.choice([1, 2, 3, 4, 4, 6, 8])
    spac = 0.0 if n == 1 else rng.uniform(30, 60)
    return dict(n=n, diam=rng.uniform(20, 50), spac=spac, x=x, y=y, kv=kv)


def line_bundles(rng):
    kind = rng.choice(["monopole", "bipole", "bipole", "corridor", "scattered"])
    height = rng.uniform(8, 40)
    volts = rng.uniform(100, 1000)
    if kind == "monopole":
        return kind, [bundle(rng, rng.uniform(-5, 5), height, rng.choice([-1, 1]) * volts)]
    if kind == "bipole":
        half = rng.uniform(3, 15)
        bundles = [bundle(rng, -half, height, volts), bundle(rng, half, height, -volts)]
        if rng.random() < 0.4:  # earth wires above the poles
            top = height + rng.uniform(3, 10)
            bundles += [bundle(rng, -half, top, 0, True), bundle(rng, half, top, 0, True)]
        return kind, bundles
    if kind == "corridor":
        bundles = []
        for c in range(rng.randint(2, 3)):
            centre = (c - 1) * rng.uniform(25, 60)
            half = rng.uniform(4, 12)
            h = height + rng.uniform(-3, 3)
            sign = rng.choice([-1, 1])
            bundles += [bundle(rng, centre - half, h, sign * volts),
                        bundle(rng, centre + half, h, -sign * volts)]
            if rng.random() < 0.5:
                bundles.append(bundle(rng, centre, h + rng.uniform(4, 10), 0, True))
        return kind, bundles
    count = rng.randint(1, 24)
    bundles = []
    for _ in range(count):
        earth = rng.random() < 0.1
        kv = rng.choice([-1, 1]) * rng.uniform(50, 1000)
        bundles.append(bundle(rng, rng.uniform(-60, 60), rng.uniform(5, 45), kv, earth))
    return kind, bundles


def case_text(rng, index):
    kind, bundles = line_bundles(rng)
    english = rng.random() < 0.3
    scale = FEET_PER_METRE if english else 1.0  # metres to the case's length unit
    step = math.exp(rng.uniform(math.log(0.001), math.log(1.0)))
    half_width = rng.uniform(10, 80)
    points = rng.choice([1, 11, 41, 100, 120])  # 120: the row is cut at 100
    x_inc = 2 * half_width / max(points - 1, 1)
    if rng.random() < 0.2:  # a row from right to left
        ground = (half_width, -half_width, -x_inc)
    else:
        ground = (-half_width, half_width, x_inc)
    lines = [
        "RANDOM CASE %d: %s, %d BUNDLES" % (index, kind.upper(), len(bundles)),
        "IDENTITY CHECK, %s UNITS" % ("ENGLISH" if english else "METRIC"),
        "E" if english else "M",
        "%.2f %.2f %.2f %.2f" % (rng.uniform(10, 25), rng.uniform(1, 2.5),
                                 rng.uniform(10, 25), rng.uniform(1, 2.5)),
        "%.4f %.4f %.5f" % tuple(v * scale for v in ground),
        "%.5g" % (step * scale),
    ]
    seen = set()
    for i, b in enumerate(bundles, 1):
        x, y = round(b["x"] * scale, 2), round(b["y"] * scale, 2)
        if (x, y) in seen:
            continue
        seen.add((x, y))
        diam = b["diam"] / 25.4 if english else b["diam"]
        spac = b["spac"] / 2.54 if english else b["spac"]
        lines.append("B%d %.2f %.2f %d %.3f %.2f %.1f" % (i, x, y, b["n"], diam, spac, b["kv"]))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    for i in range(1, args.count + 1):
        with open(os.path.join(args.out, "random%04d.dat" % i), "w") as f:
            f.write(case_text(rng, i))


if __name__ == "__main__":
    main()
