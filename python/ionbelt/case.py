"""A case: the line and the ground row, as a case file gives them.

A :class:`Case` crosses into the C++ library as its values, never as the text
of a case file: the reader's own checks judge them (the same messages as for a
file), and :meth:`Case.write` is the only place that makes case-file text.
"""

from __future__ import annotations

import dataclasses
import decimal
import errno
import math
import numbers
import os
import secrets
import stat
import struct
from typing import List, Optional, Sequence, Tuple

from ionbelt import _core


class CaseError(ValueError):
    """The case cannot run; ``messages`` holds the messages of the program
    (the reader's, then those of the companion's checks of the geometry and
    the ion mobilities), ``path`` the case file when there is one."""

    def __init__(self, messages: Sequence[str], path: Optional[str] = None):
        self.messages = list(messages)
        self.path = path
        where = f"{path}: " if path else ""
        text = "; ".join(self.messages) if self.messages else "the case is refused"
        super().__init__(where + text)

    def __reduce__(self):
        # Rebuilt from its messages and path (a Dask worker's error reaches the
        # client whole), not from the joined text.
        return (type(self), (self.messages, self.path))


# -- values as the library takes them -----------------------------------------

def _shown(value) -> str:
    text = repr(value)
    if len(text) > 40:
        text = text[:37] + "..."
    return f"{type(value).__name__} {text}"


def _number(value, name: str, what: str = "a number") -> float:
    """A real number given for `name`, as a float (bool and text refused)."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be {what}, not {_shown(value)}")
    try:
        return float(value)
    except OverflowError:  # an int beyond any float: the checks see an infinity
        return math.copysign(math.inf, value)


def _three(value, name: str) -> Tuple[float, float, float]:
    """FROM, TO, STEP of a ground row [case length unit]: exactly three numbers
    (ValueError for another count: a fourth value is not dropped)."""
    what = "three numbers (FROM, TO, STEP)"
    if isinstance(value, (str, bytes)) or not hasattr(value, "__len__"):
        raise TypeError(f"{name} must be {what}, not {_shown(value)}")
    if len(value) != 3:
        raise ValueError(f"{name} must be {what}, not {len(value)}: {tuple(value)!r}")
    return tuple(_number(v, name, what) for v in value)


def _latin1(text, name: str, where: str, path: Optional[str]) -> bytes:
    """A title or name as the bytes of a case file (Latin-1, one byte a character)."""
    if not isinstance(text, str):
        raise TypeError(f"{name} must be text (str), not {_shown(text)}")
    try:
        return text.encode("latin-1")
    except UnicodeEncodeError as e:
        raise CaseError([f"{where} holds {text[e.start]!r}, which a case file cannot hold "
                         "(its text is Latin-1)"], path) from None


def _single(value: float) -> float:
    return struct.unpack("f", struct.pack("f", value))[0]


def _float32_text(value: float) -> str:
    """The shortest decimal that reads back to the same single-precision value,
    written plainly (550, -30, 0.0001) for the magnitudes people write that way
    and with an exponent (1.5e-7, 2e20) beyond them."""
    single = _single(value)
    for digits in range(1, 10):
        text = f"{single:.{digits}g}"
        if _single(float(text)) == single:
            break
    exact = decimal.Decimal(text)
    if exact.is_zero() or -5 <= exact.adjusted() < 15:
        return format(exact, "f")
    mantissa, exponent = text.split("e")
    return f"{mantissa}e{int(exponent)}"


def _name_text(name: str) -> str:
    """A bundle name as a case file writes it: bare, or quoted when it holds a
    blank, a comma or a quote, or is empty (a doubled quote stands for one)."""
    if name and not any(c in name for c in " \t,'\""):
        return name
    return "'" + name.replace("'", "''") + "'"


@dataclasses.dataclass
class Bundle:
    """One conductor bundle, in the case's units.

    name: up to 4 characters (a longer one is refused); x: horizontal
    position [m or ft]; height: of the bundle centre above ground [m or ft];
    subconductors: their number (a real, at least 1); diameter: of one
    subconductor [mm or in]; spacing: between adjacent subconductors [cm or
    in] (0 for a single conductor); kv: voltage to ground [kV], its sign the
    polarity.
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

    titles: two lines of at most 68 characters (a longer one is refused);
    units: "metric" (m, mm, cm) or "english" (ft, in, in); onset gradients
    [kV/cm] and ion mobilities [cm2/(V s)] of each polarity; ground: (start, end, step) of the ground row
    [m or ft] (at most 100 points; :meth:`compute` takes any row);
    increment: the flux-line integration increment [m or ft]; bundles: 1 to 24.
    The values are checked by the program's reader whenever the case is used,
    with its messages (:class:`CaseError`).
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

    # -- the values the library takes -----------------------------------------
    def _values(self) -> dict:
        """The case as the library's CaseValues: titles and names as bytes,
        numbers as floats; wrong types raise TypeError naming the field."""
        if self.units not in ("metric", "english"):
            raise ValueError(f'units must be "metric" or "english", not {_shown(self.units)}')
        if (isinstance(self.titles, (str, bytes)) or not hasattr(self.titles, "__len__")
                or len(self.titles) != 2):
            raise TypeError(f"titles must be two lines of text, not {_shown(self.titles)}")
        try:
            ground = _three(self.ground, "ground")
        except ValueError as e:
            raise CaseError([str(e)], self.path) from None
        if isinstance(self.bundles, (str, bytes)) or not hasattr(self.bundles, "__iter__"):
            raise TypeError(f"bundles must be a list of Bundle, not {_shown(self.bundles)}")
        bundles = []
        for i, b in enumerate(self.bundles):
            if not isinstance(b, Bundle):
                raise TypeError(f"bundles[{i}] must be a Bundle, not {_shown(b)}")
            name = _latin1(b.name, f"bundles[{i}].name", f"the name of bundle {i + 1}", self.path)
            bundles.append((name,)
                           + tuple(_number(getattr(b, f), f"bundles[{i}].{f}") for f in (
                               "x", "height", "subconductors", "diameter", "spacing", "kv")))
        return {
            "titles": [_latin1(t, f"titles[{i}]", f"title {i + 1}", self.path)
                       for i, t in enumerate(self.titles)],
            "IUNIT": 2 if self.units == "metric" else 1,
            "onset_pos": _number(self.onset_positive, "onset_positive"),
            "mobility_pos": _number(self.mobility_positive, "mobility_positive"),
            "onset_neg": _number(self.onset_negative, "onset_negative"),
            "mobility_neg": _number(self.mobility_negative, "mobility_negative"),
            "XSTART": ground[0],
            "XEND": ground[1],
            "XINC": ground[2],
            "STEP": _number(self.increment, "increment"),
            "bundles": bundles,
        }

    def _reading(self) -> dict:
        """The reader's verdict on the values; CaseError when it refuses them."""
        reading = _core.read_values(self._values())
        if reading["refused"]:
            raise CaseError(reading["messages"], self.path)
        return reading

    # -- the case file -----------------------------------------------------
    def to_text(self) -> str:
        """The case file of these values as the reader keeps them (single
        precision, 68-character titles, 4-character names): it reads back to
        the same case. CaseError when the reader refuses the values."""
        return _text(self._reading())

    def write(self, path) -> None:
        """Writes the case file (readable by ``ionbelt`` and ``ionbelt-profile``).

        The values are checked first (CaseError, and nothing is written), then
        the file is written whole beside its place and renamed over it: an
        existing file is replaced or left as it was, never emptied or cut. A
        symbolic link is followed (a dangling one to where it points); an
        existing file keeps its permissions. A device, FIFO or terminal
        (``/dev/stdout``) is written into, never replaced.
        """
        data = self.to_text().encode("latin-1")
        # realpath follows every link, a dangling one to where it points.
        target = os.path.realpath(os.fspath(path))
        try:
            mode = os.stat(target).st_mode
        except FileNotFoundError:
            mode = None
        if mode is not None and stat.S_ISDIR(mode):
            raise IsADirectoryError(errno.EISDIR, "is a folder", os.fspath(path))
        if mode is not None and not stat.S_ISREG(mode):
            # A device, FIFO or terminal is written into: a rename would
            # replace the device itself.
            with open(os.fspath(path), "wb") as f:
                f.write(data)
            return
        folder, name = os.path.split(target)
        temporary = os.path.join(folder, f".{name}.{secrets.token_hex(6)}.tmp")
        fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
        try:
            with os.fdopen(fd, "wb") as f:
                f.write(data)
                f.flush()
                os.fsync(f.fileno())
            if mode is not None:
                os.chmod(temporary, stat.S_IMODE(mode))
            os.replace(temporary, target)
        except BaseException:
            try:
                os.unlink(temporary)
            except FileNotFoundError:
                pass
            raise

    def check(self) -> "Case":
        """The case as the program's reader reads it (values rounded to single
        precision); raises CaseError with the program's messages if refused."""
        return _from_reading(self._reading(), self.path)

    @property
    def ground_positions(self):
        """The ground positions of the case's own row [m or ft], as the program
        generates them (at most 100), numpy float32."""
        import numpy as np

        return np.array(self._reading()["ground_positions"], dtype=np.float32)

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

        Options (all optional, as in ``ionbelt-profile``, checked with its
        rules and words: ValueError names the option):
        max_steps: steps a flux line may take (default: 500 m at the increment,
        at least 5000); ground: (start, end, step) replacing the ground row,
        any number of points up to 100000; accuracy: percentage for the
        accuracy control (the increment halved until Richardson's
        extrapolation settles); max_field [kV/m], max_current [nA/m2]: limits
        for the verdicts; onset_positive, onset_negative [kV/cm],
        peek_positive, peek_negative (surface factors of Peek's formula; an
        onset gradient or a factor per polarity, not both),
        air_density or altitude [m], saturated: onset gradients for weather
        and altitude; row_edge: X, also compute the ground points -X and +X;
        threads: threads for the flux lines (default: all). Corona effects:
        max_noise [dB(A)], max_ri [dB]: limits on the audible noise L50 (over
        the row) and the radio interference (20 m outside the positive pole);
        noise_formula ("epri", "bpa", "criepi"), season ("summer", "spring",
        "fall", "winter"), weather ("fair", "foul"), receiver_height [m];
        ri_formula ("cigre", "bpa"), frequency [MHz], antenna_height [m].

        Raises CaseError when the case is refused: by the reader, or because
        bundles overlap or reach the ground, or an ion mobility is not above 0.
        """
        from ionbelt.profile import Profile

        return Profile(self, _call(_core.compute, self, _options(options)))


def _text(reading: dict) -> str:
    n = _float32_text
    lines = [reading["titles"][0], reading["titles"][1],
             "M" if reading["units"] == "metric" else "E",
             " ".join(n(reading[k]) for k in ("onset_positive", "mobility_positive",
                                               "onset_negative", "mobility_negative")),
             " ".join(n(v) for v in reading["ground"]),
             n(reading["increment"])]
    for b in reading["bundles"]:
        lines.append(" ".join([_name_text(b["name"])] + [n(b[k]) for k in (
            "x", "height", "subconductors", "diameter", "spacing", "kv")]))
    return "\n".join(lines) + "\n"


# The keyword options and what each must be.
_REAL_OPTIONS = {
    "max_field": "a number [kV/m]",
    "max_current": "a number [nA/m2]",
    "onset_positive": "a number [kV/cm]",
    "onset_negative": "a number [kV/cm]",
    "peek_positive": "a number",
    "peek_negative": "a number",
    "air_density": "a number",
    "altitude": "a number [m]",
    "row_edge": "a number [case length unit]",
    "accuracy": "a number [%]",
    "max_steps": "a whole number",
    "threads": "a whole number",
    "max_noise": "a number [dB(A)]",
    "max_ri": "a number [dB]",
    "receiver_height": "a number [m]",
    "antenna_height": "a number [m]",
    "frequency": "a number [MHz]",
}

# The options that name a choice, and the names each takes (the library
# checks the name and says which it takes).
_CHOICE_OPTIONS = {
    "noise_formula": "epri, bpa or criepi",
    "ri_formula": "cigre or bpa",
    "season": "summer, spring, fall or winter",
    "weather": "fair or foul",
}


def _options(options: dict) -> dict:
    """The keyword options as the library takes them: numbers as floats (the
    library checks their ranges), None left out; TypeError names the option
    and what it must be."""
    unknown = set(options) - set(_REAL_OPTIONS) - set(_CHOICE_OPTIONS) - {"ground", "saturated"}
    if unknown:
        raise TypeError("unknown options: " + ", ".join(sorted(unknown)))
    out = {}
    for key, value in options.items():
        if value is None:
            continue
        if key == "ground":
            out[key] = list(_three(value, "ground"))
        elif key in _CHOICE_OPTIONS:
            if not isinstance(value, str):
                raise TypeError(f"{key} must be one of {_CHOICE_OPTIONS[key]}, not {_shown(value)}")
            out[key] = value
        elif key == "saturated":
            if not isinstance(value, bool):
                raise TypeError(f"saturated must be True or False, not {_shown(value)}")
            out[key] = value
        else:
            out[key] = _number(value, key, _REAL_OPTIONS[key])
    return out


def _call(function, case: Case, options: dict, *args):
    """Calls the library on the case's values; its refusal as CaseError."""
    values = case._values()
    try:
        return function(values, case.path or "case", options, *args)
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
    case.messages = reading["messages"]
    case.ground_cut = reading["ground_cut"]
    return case


def read_case(path) -> Case:
    """Reads a case file with the program's reader; raises CaseError with the
    program's messages when the program would refuse it (and OSError when it
    cannot be read)."""
    with open(path, "rb") as f:
        text = f.read()
    return _from_reading(_core.read_text(text), os.fsdecode(path))
