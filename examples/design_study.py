#!/usr/bin/python3
"""A worked design study of the bipole example with the ionbelt package.

Limits of 18 kV/m for the ground field and 25 nA/m2 for the ion current
density, also at the edges of a 40 m right of way, with the onset gradients
from Peek's formula: fair weather (surface factor 0.85) and foul weather at
1500 m (surface factor 0.5, air density of the altitude). The clearance the
line needs in each, and a pole-spacing sweep in foul weather. Saves the
profiles and the sweep as design_study.png (or the path given).

    PYTHONPATH=build/python /usr/bin/python3 examples/design_study.py [out.png]
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

import ionbelt

HERE = os.path.dirname(os.path.abspath(__file__))
LIMITS = dict(max_field=18.0, max_current=25.0)
FAIR = dict(peek_positive=0.85, peek_negative=0.85)
FOUL = dict(peek_positive=0.5, peek_negative=0.5, altitude=1500.0)


def main(out):
    case = ionbelt.read_case(os.path.join(HERE, "bipole.dat"))

    fair = case.compute(row_edge=20.0, **LIMITS, **FAIR)
    need = ionbelt.clearance(case, **LIMITS, **FAIR)
    print(f"fair weather: onset {fair.onset_positive:.2f} kV/cm, corona: {fair.check['corona']}, "
          f"max |EENH| {fair.check['max_field']:.2f} kV/m ({fair.check['field_verdict']}); "
          f"clearance: {need.outcome}, raise {need.raise_m:.2f} m")

    foul = case.compute(row_edge=20.0, **LIMITS, **FOUL)
    foul_need = ionbelt.clearance(case, **LIMITS, **FOUL)
    print(f"foul weather at 1500 m: onset {foul.onset_positive:.2f} kV/cm, "
          f"max |EENH| {foul.check['max_field']:.2f} kV/m, max |CURG| "
          f"{foul.check['max_current']:.2f} nA/m2 ({foul.check['field_verdict']}, "
          f"{foul.check['current_verdict']}); clearance: {foul_need.outcome}, "
          f"raise {foul_need.raise_m:.2f} m")

    spacing = ionbelt.sweep(case, "spread", [0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5],
                            row_edge=20.0, **LIMITS, **FOUL)
    print(spacing.iloc[:, [0, 1, 3, 5, 6, 7, 8]].to_string(index=False))

    figure = plt.figure(figsize=(12, 7.5))
    grid = figure.add_gridspec(2, 2, width_ratios=[1.5, 1])
    axes = (figure.add_subplot(grid[0, 0]), figure.add_subplot(grid[1, 0]))
    axes[1].sharex(axes[0])
    foul.plot(ax=axes, limits=LIMITS)
    axes[0].plot(fair.x, fair.eenh, "--", color="#c8312b", lw=1, alpha=0.6,
                 label="fair weather (no corona)")
    axes[0].legend(loc="upper right", fontsize=7)
    axes[0].set_title("Lateral profile, foul weather at 1500 m (solid) and fair weather (dashed)",
                      fontsize=10)

    side = (figure.add_subplot(grid[0, 1]), figure.add_subplot(grid[1, 1]))
    side[0].plot(spacing["spread [x]"], spacing["max |EENH| [kV/m]"], "s-", color="#c8312b",
                 label="largest")
    side[0].plot(spacing["spread [x]"], spacing["edge |EENH| [kV/m]"], "o-", color="#1f5fa8",
                 label="row edge")
    side[1].plot(spacing["spread [x]"], spacing["max |CURG| [nA/m2]"], "s-", color="#2b7a3b",
                 label="largest")
    side[1].plot(spacing["spread [x]"], spacing["edge |CURG| [nA/m2]"], "o-", color="#7a9a2b",
                 label="row edge")
    for axis, limit, label in ((side[0], LIMITS["max_field"], "|field| [kV/m]"),
                               (side[1], LIMITS["max_current"], "|current density| [nA/m²]")):
        axis.axhline(limit, ls="--", color="#555555")
        axis.set_ylabel(label)
        axis.set_ylim(bottom=0)
        axis.grid(True, color="#e3e3e3")
        axis.legend(fontsize=7)
    side[0].set_title("Pole spacing sweep, foul weather", fontsize=10)
    side[1].set_xlabel("pole spacing / 12 m")
    figure.tight_layout()
    figure.savefig(out, dpi=80)
    print(f"saved {out}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "design_study.png")
