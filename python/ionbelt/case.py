"""A case: the line and the ground row, as a case file gives them."""

from __future__ import annotations

import dataclasses
import math
import struct
from typing import List, Optional, Sequence, Tuple

from ionbelt import _core


class CaseError(ValueError):
    """The case cannot run; ``messages`` holds the program's messages."""

    def __init__(self, messages: Sequence[str], path: Optional[str] = None):
        self.messages = list(messages)
        self.path = path
        where = f"{path}: " if path else ""
        text = "; ".join(self.messages) if self.messages else "the case is refused"
        super().__init__(where + text)


def _float32_text(value: float) -> str:
    """The shortest decimal that reads back to the same single-precision value,
    in the number syntax of a case file (no inf or nan)."""
    single = struct.unpack("f", struct.pack("f", float(value)))[0]
    if not math.isfinite(single):
        raise ValueError(f"{value!r} is not a finite single-precision number")
    for digits in range(1, 18):
        text = f"{single:.{digits}g}"
        if struct.unpack("f", struct.pack("f", float(text)))[0] == single:
            return text.replace("+", "")
    return repr(single)


@dataclasses.dataclass
class Bundle:
    """One conductor bundle, in the case's units.

    name: up to 4 characters; x: horizontal position [m or ft]; height: of the
    bundle centre above ground [m or ft]; subconductors: their number (a real,
    at least 1); diameter: of one subconductor [mm or in]; spacing: between
    adjacent subconductors [cm or in] (0 for a single conductor); kv: voltage
    to ground [kV], its sign the polarity.
    """

    name: str
    x: float
    height: float
    subconductors: float
    diameter: float
    spacing: float
    kv: float


@dataclasses.dataclass
class Case:
    """A case as its file gives it; edit it freely and compute it.

    titles: two lines (68 characters are kept); units: "metric" (m, mm, cm) or
    "english" (ft, in, in); onset gradients [kV/cm] and ion mobilities
    [cm2/(V s)] of each polarity; ground: (start, end, step) of the ground row
    [m or ft] (at most 100 points; :meth:`compute` takes any row);
    increment: the flux-line integration increment [m or ft]; bundles: 1 to 24.
    """

    titles: Tuple[str, str]
    units: str
    onset_positive: float
    mobility_positive: float
    onset_negative: float
    mobility_negative: float
    ground: Tuple[float, float, float]
    increment: float
    bundles: List[Bundle]
    path: Optional[str] = None

    # -- the case file -----------------------------------------------------
    def to_text(self) -> str:
        """The case file that the program reads back to these values."""
        if self.units not in ("metric", "english"):
            raise ValueError('units is "metric" or "english"')
        lines = [self.titles[0], self.titles[1], "M" if self.units == "metric" else "E"]
        n = _float32_text
        lines.append(" ".join(n(v) for v in (self.onset_positive, self.mobility_positive,
                                             self.onset_negative, self.mobility_negative)))
        lines.append(" ".join(n(v) for v in self.ground))
        lines.append(n(self.increment))
        for b in self.bundles:
            lines.append(" ".join([_name_text(b.name)] + [n(v) for v in (
                b.x, b.height, b.subconductors, b.diameter, b.spacing, b.kv)]))
        return "\n".join(lines) + "\n"

    def write(self, path: str) -> None:
        """Writes the case file (readable by ``ionbelt`` and ``ionbelt-profile``)."""
        with open(path, "w", encoding="latin-1", newline="\n") as f:
            f.write(self.to_text())

    def check(self) -> "Case":
        """The case as the program's reader reads it (values rounded to single
        precision); raises CaseError with the program's messages if refused."""
        return _from_reading(_core.read_text(self.to_text().encode("latin-1")), self.path)

    @property
    def ground_positions(self):
        """The ground positions of the case's own row [m or ft], as the program
        generates them (at most 100)."""
        import numpy as np

        return np.array(self.check()._positions, dtype=np.float32)

    # -- plain data, for sending a case to another process -------------------
    def to_dict(self) -> dict:
        d = dataclasses.asdict(self)
        d["titles"] = list(self.titles)
        d["ground"] = list(self.ground)
        return d

    @classmethod
    def from_dict(cls, d: dict) -> "Case":
        d = dict(d)
        d["bundles"] = [Bundle(**b) for b in d["bundles"]]
        d["titles"] = tuple(d["titles"])
        d["ground"] = tuple(d["ground"])
        return cls(**d)

    # -- computing -----------------------------------------------------------
    def compute(self, **options) -> "Profile":
        """Computes the ground profile; returns a :class:`ionbelt.Profile`.

        Options (all optional, as in ``ionbelt-profile``):
        max_steps: steps a flux line may take (default: 500 m at the increment,
        at least 5000); ground: (start, end, step) replacing the ground row,
        any number of points; accuracy: percentage for the accuracy control
        (the increment halved until Richardson's extrapolation settles);
        max_field [kV/m], max_current [nA/m2]: limits for the verdicts;
        onset_positive, onset_negative [kV/cm], peek_positive,
        peek_negative (surface factors of Peek's formula), air_density or
        altitude [m], saturated: onset gradients for weather and altitude;
        row_edge: X, also compute the ground points -X and +X; threads:
        threads for the flux lines (default: all).
        """
        from ionbelt.profile import Profile

        return Profile(self, _call(_core.compute, self, _options(options)))


def _name_text(name: str) -> str:
    """A bundle name as a case file writes it: bare, or quoted when it holds a
    blank, a comma or a quote (a doubled quote stands for one)."""
    if name and not any(c in name for c in " \t,'\""):
        return name
    return "'" + name.replace("'", "''") + "'"


def _options(options: dict) -> dict:
    known = {"max_steps", "ground", "accuracy", "max_field", "max_current", "onset_positive",
             "onset_negative", "peek_positive", "peek_negative", "air_density", "altitude",
             "saturated", "row_edge", "threads"}
    unknown = set(options) - known
    if unknown:
        raise TypeError("unknown options: " + ", ".join(sorted(unknown)))
    if "ground" in options and options["ground"] is not None:
        options = dict(options, ground=[float(v) for v in options["ground"]])
    return options


def _call(function, case: Case, options: dict, *args):
    try:
        return function(case.to_text().encode("latin-1"), case.path or "case", options, *args)
    except _core.RefusedCase as refused:
        raise CaseError(refused.args[0] if refused.args else [], case.path) from None


def _from_reading(reading: dict, path: Optional[str]) -> Case:
    if reading["refused"]:
        raise CaseError(reading["messages"], path)
    case = Case(
        titles=tuple(reading["titles"]),
        units=reading["units"],
        onset_positive=reading["onset_positive"],
        mobility_positive=reading["mobility_positive"],
        onset_negative=reading["onset_negative"],
        mobility_negative=reading["mobility_negative"],
        ground=tuple(reading["ground"]),
        increment=reading["increment"],
        bundles=[Bundle(**b) for b in reading["bundles"]],
        path=path,
    )
    case._positions = reading["ground_positions"]
    case.messages = reading["messages"]
    case.ground_cut = reading["ground_cut"]
    return case


def read_case(path: str) -> Case:
    """Reads a case file; raises CaseError with the program's messages when
    the program would refuse it (and OSError when it cannot be read)."""
    with open(path, "rb") as f:
        text = f.read()
    return _from_reading(_core.read_text(text), str(path))
