"""The computed ground profile of a case."""

from __future__ import annotations

import functools
from typing import Optional

from ionbelt import _core


@functools.lru_cache(maxsize=None)
def point_columns() -> tuple:
    """The result columns of a ground point as the library declares them for
    every export, in the report's order: dicts with ``name`` ("ENOM"),
    ``unit`` ("kV/m", "" for a plain number), ``json`` (the JSON key),
    ``python`` (the Profile attribute) and ``integer``."""
    return tuple(_core.point_columns())


def column_title(column: dict) -> str:
    """The title of a result column in the CSV header and the DataFrame: "ENOM [kV/m]"."""
    return f"{column['name']} [{column['unit']}]" if column["unit"] else column["name"]


class Profile:
    """Results of one computed case, one value per ground point, metric units.

    Arrays (numpy, single precision as stored): ``x`` ground position in the
    case's unit, ``x_m`` in metres; ``enom`` nominal ground field and ``eenh``
    ground field with space charge [kV/m]; ``curg`` ion current density at the
    ground [nA/m2]; ``iong`` ion density [ions/cm3] (int32); ``ttr`` ion
    transit time [s]; ``ibnd`` bundle reached (0: none); ``curb`` current
    density [A/m2] and ``rhob`` charge density [C/m3] on the equivalent bundle
    surface; ``status`` per point: "ok", "no corona", "zero field",
    "unconverged", "step limit", "not finite" or "too coarse" (the increment
    is too coarse for the geometry there; only the first three are results). Per bundle: ``bundle_deq`` equivalent diameter [m], ``bundle_q``
    line charge [C/m], ``bundle_surface_gradient`` [kV/cm], ``bundle_von``
    corona onset voltage [kV], ``bundle_max_gradient`` the maximum
    subconductor gradient by the bundle factor [kV/cm] (the mean of the
    subconductor maxima, which the noise and interference formulas take).
    ``noise_l50`` and ``noise_l5``: audible noise [dB(A) above 20 uPa] and
    ``ri`` radio interference [dB above 1 uV/m] at each ground point (the
    receiver and antenna above it); ``noise_out_of_range`` and
    ``ri_out_of_range`` per point why that level lies outside its formula's
    valid range ("gradient", "distance", "negative"; "" within it), such a
    level is no result and never lets a limit hold; ``corona`` names the formulas and
    conditions and gives the interference at the reporting point, 20 m
    outside the positive pole. ``check`` holds the peaks and verdicts against
    the limits given, ``accuracy`` the accuracy control's outcome (with
    ``error_pct`` per point) when asked, ``row_edge`` the edge points,
    ``messages`` the reader's warnings (a small increment, say) and ``notes``
    what the options found worth saying about the case. The per-point result
    arrays are those of :func:`point_columns`, the columns of every export.
    """

    def __init__(self, case, data: dict):
        import numpy as np  # imported here: `import ionbelt` needs no numpy

        self.case = case
        self.x = np.array(data["x"], dtype=np.float32)
        self.x_m = np.array(data["x_m"], dtype=np.float32)
        for column in point_columns():
            kind = np.int32 if column["integer"] else np.float32
            setattr(self, column["python"], np.array(data[column["python"]], dtype=kind))
        self.status = np.array(data["status"], dtype=object)
        for name in ("bundle_deq", "bundle_q", "bundle_surface_gradient", "bundle_von"):
            setattr(self, name, np.array(data[name], dtype=np.float32))
        self.bundle_max_gradient = np.array(data["bundle_max_gradient"], dtype=np.float32)
        for name in ("noise_l50", "noise_l5", "ri"):
            setattr(self, name, np.array(data[name], dtype=np.float32))
        for name in ("noise_out_of_range", "ri_out_of_range"):
            setattr(self, name, np.array(data[name], dtype=object))
        self.corona = dict(data["corona"])
        self.error_pct = np.array(data["error_pct"], dtype=np.float64) if data["error_pct"] else None
        self.onset_positive = data["onset_positive"]
        self.onset_negative = data["onset_negative"]
        self.increment = data["increment"]
        self.max_steps = data["max_steps"]
        self.raise_m = data["raise_m"]
        self.ground_cut = data["ground_cut"]
        self.notes = list(data["notes"])
        self.messages = list(data["messages"])
        self.check = dict(data["check"])
        self.limits = dict(data["limits"])
        self.accuracy = data.get("accuracy")
        self.row_edge = data.get("row_edge")
        self.row_edge_check = data.get("row_edge_check")

    def __len__(self) -> int:
        return len(self.x)

    def __repr__(self) -> str:
        return (f"<ionbelt.Profile {len(self)} points, max |EENH| "
                f"{self.check['max_field']} kV/m, max |CURG| {self.check['max_current']} nA/m2>")

    @property
    def has_result(self):
        """True where the point has a result (ok, no corona, zero field)."""
        import numpy as np

        return np.isin(self.status, ["ok", "no corona", "zero field"])

    def to_frame(self):
        """The per-point results as a pandas DataFrame, one row per ground
        point, its columns titled as in the CSV export ("EENH [kV/m]")."""
        import pandas as pd

        unit = "ft" if self.case.units == "english" else "m"
        columns = {f"x [{unit}]": self.x}
        if unit == "ft":
            columns["x [m]"] = self.x_m
        for column in point_columns():
            columns[column_title(column)] = getattr(self, column["python"])
        columns["status"] = self.status
        columns["AN L50 [dB(A)]"] = self.noise_l50
        columns["AN L5 [dB(A)]"] = self.noise_l5
        columns["RI [dB]"] = self.ri
        if self.error_pct is not None:
            columns["error estimate [%]"] = self.error_pct
        columns["AN out of range"] = self.noise_out_of_range
        columns["RI out of range"] = self.ri_out_of_range
        return pd.DataFrame(columns)

    def plot(self, ax=None, limits: Optional[dict] = None):
        """Plots the lateral profile in two panels like the SVG of
        ``ionbelt-profile``: field without and with space charge [kV/m] above,
        ion current density [nA/m2] below, bundles marked, points without a
        result crossed, limit lines dashed. ``ax``: two matplotlib axes (new
        ones when None); ``limits``: {"max_field": .., "max_current": ..}
        (default: those of the computation). Returns the two axes."""
        import matplotlib.pyplot as plt
        import numpy as np

        if ax is None:
            _, ax = plt.subplots(2, 1, sharex=True, figsize=(9, 7))
        top, bottom = ax
        ok = self.has_result
        field = np.where(ok, self.enom, np.nan)
        enhanced = np.where(ok, self.eenh, np.nan)
        current = np.where(ok, self.curg, np.nan)
        unit = "ft" if self.case.units == "english" else "m"
        top.plot(self.x, field, "o-", color="#1f5fa8", ms=3, lw=1.4, label="Nominal field")
        top.plot(self.x, enhanced, "s-", color="#c8312b", ms=3, lw=2, label="Field with space charge")
        bottom.plot(self.x, current, "o-", color="#2b7a3b", ms=3, lw=1.8, label="Ion current density")
        missing = self.x[~ok]
        limits = limits if limits is not None else self.limits
        for axis, limit, label in ((top, limits.get("max_field"), "Electric field [kV/m]"),
                                   (bottom, limits.get("max_current"), "Ion current density [nA/m²]")):
            axis.axhline(0.0, color="#999999", lw=0.8)
            for b in self.case.bundles:
                axis.axvline(b.x, color="#333333", lw=0.8, ls=":")
            if limit:
                for v in (limit, -limit):
                    axis.axhline(v, color="#555555", lw=1.2, ls="--")
            if len(missing):
                axis.plot(missing, np.zeros(len(missing)), "x", color="#888888", label="no result")
            axis.set_ylabel(label)
            axis.grid(True, color="#e3e3e3")
        for b in self.case.bundles:
            top.annotate(b.name, (b.x, 0.98), xycoords=("data", "axes fraction"),
                         ha="center", va="top", fontsize=8,
                         bbox=dict(boxstyle="round,pad=0.15", fc="white", ec="none", alpha=0.8))
        top.legend(loc="upper right", fontsize=8)
        bottom.set_xlabel(f"Ground position [{unit}]")
        top.set_title(self.case.titles[0], fontsize=11)
        return top, bottom
