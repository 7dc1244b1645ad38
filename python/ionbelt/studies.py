"""Design studies: the clearance, sweeps over one quantity, and many cases.

With a ``dask.distributed`` client the runs fan out over its workers (cases
and results travel as plain data); without one they run on local threads.
Every run is deterministic, so the results are the same either way.
"""

from __future__ import annotations

import dataclasses
from concurrent.futures import ThreadPoolExecutor
from typing import Iterable, List, Optional, Sequence

from ionbelt import _core
from ionbelt.case import Case, _call, _number, _options, _shown
from ionbelt.profile import Profile

SWEEP_QUANTITIES = {
    "raise": "every bundle height + value [case length unit]",
    "kv": "every bundle voltage x value",
    "onset": "both onset gradients = value [kV/cm]",
    "onset+": "the positive onset gradient = value [kV/cm]",
    "onset-": "the negative onset gradient = value [kV/cm]",
    "mobility": "both ion mobilities x value",
    "spread": "every bundle's horizontal position x value",
}


@dataclasses.dataclass
class Clearance:
    """outcome: "found", "none up to 100 m" or "unconfirmed"; raise_m: the
    smallest uniform raise [m] that meets the limits (0.01 m resolution), or
    the raise where the search stopped; profile: the case at that raise."""

    outcome: str
    raise_m: float
    profile: Profile


def clearance(case: Case, max_field: Optional[float] = None,
              max_current: Optional[float] = None, **options) -> Clearance:
    """The smallest uniform raise of all bundles for which the ground field
    stays within max_field [kV/m] and the current density within max_current
    [nA/m2] (and, given as options, the noise within max_noise [dB(A)] and
    the interference within max_ri [dB]): raises tried upward from 0 and
    bisected to 0.01 m, as ``ionbelt-profile --clearance``. Other options as
    :meth:`Case.compute`; with accuracy=PCT each trial raise is judged on its
    accuracy-controlled profile, and the profile's ``accuracy`` gives the
    estimate at the raise found. A refused option raises ValueError, a
    refused case CaseError."""
    opts = _options(dict(options, max_field=max_field, max_current=max_current))
    if not any(opts.get(k) is not None for k in ("max_field", "max_current", "max_noise", "max_ri")):
        raise ValueError("clearance needs a limit: max_field, max_current, max_noise or max_ri")
    result = _call(_core.clearance, case, opts)
    return Clearance(result["outcome"], result["raise_m"], Profile(case, result["profile"]))


def _rows_frame(name: str, unit: str, rows: List[dict], case: Case):
    import pandas as pd

    length = "ft" if case.units == "english" else "m"
    table = []
    for row in rows:
        check, edge = row["check"], row["row_edge_check"]
        table.append({
            f"{name} [{unit}]": row["value"],
            "max |EENH| [kV/m]": check["max_field"],
            f"at x [{length}]": check["max_field_x"],
            "max |CURG| [nA/m2]": check["max_current"],
            f"current at x [{length}]": check["max_current_x"],
            "edge |EENH| [kV/m]": edge["max_field"],
            "edge |CURG| [nA/m2]": edge["max_current"],
            "field verdict": check["field_verdict"],
            "current verdict": check["current_verdict"],
            "step limit": check["step_limit"],
            "unconverged": check["unconverged"],
            "not finite": check["not_finite"],
            "too coarse": check["too_coarse"],
            "max AN L50 [dB(A)]": check["max_noise"],
            f"noise at x [{length}]": check["max_noise_x"],
            "RI [dB]": check["ri"],
            "noise verdict": check["noise_verdict"],
            "RI verdict": check["ri_verdict"],
            "AN out of range": check["noise_out_of_range"] or "",
            "RI out of range": check["ri_out_of_range"] or "",
        })
        if "accuracy" in row:  # each value accuracy-controlled: its estimate
            table[-1]["error estimate [%]"] = row["accuracy"]["largest_error_pct"]
            table[-1]["accuracy reached"] = row["accuracy"]["reached"]
    return pd.DataFrame(table)


def _sweep_rows(case_dict: dict, name: str, values: List[float], options: dict) -> List[dict]:
    """Rows of a sweep for some values: a task for a worker (plain data in and
    out), on a base that is checked, not computed."""
    case = Case.from_dict(case_dict)
    return _call(_core.sweep, case, options, name, [float(v) for v in values])


def sweep(case: Case, name: str, values: Iterable[float], client=None, **options):
    """Runs the case once per value of a quantity and returns a pandas
    DataFrame, one row per value: the peaks and where they occur, the
    row-edge peaks (with row_edge=X), the verdicts (with max_field,
    max_current) and the points without a result. name is one of raise
    (every bundle height + value, case length unit), kv (every voltage x
    value), onset, onset+, onset- (onset gradients = value, kV/cm), mobility
    (both mobilities x value) and spread (every bundle's x x value), as
    ``ionbelt-profile --sweep`` (at most 10000 values). Every value is
    checked like the option it stands for and every swept case like a read
    case before anything is computed (ValueError with the command line's words, "sweep" for
    "--sweep"). With a dask.distributed ``client`` the values fan out over its
    workers; otherwise the C++ thread pool runs them. With accuracy=PCT each
    value is run accuracy-controlled, its row from the extrapolated profile,
    with the columns "error estimate [%]" and "accuracy reached"."""
    if name not in SWEEP_QUANTITIES:
        raise ValueError(f"name is one of {', '.join(SWEEP_QUANTITIES)}, not {name!r}")
    if isinstance(values, (str, bytes)):
        raise TypeError(f"values must be numbers, not {_shown(values)}")
    values = [_number(v, f"sweep {name} value") for v in values]
    opts = _options(options)
    unit = ("ft" if case.units == "english" else "m") if name == "raise" else (
        "kV/cm" if name.startswith("onset") else "x")
    if client is None:
        rows = _sweep_rows(case.to_dict(), name, values, opts)
    else:
        _call(_core.check_sweep, case, opts, name, values)
        single = dict(opts, threads=1)
        futures = client.map(_sweep_rows, [case.to_dict()] * len(values), [name] * len(values),
                             [[v] for v in values], [single] * len(values), pure=False)
        rows = [row for part in client.gather(futures) for row in part]
    return _rows_frame(name, unit, rows, case)


def _compute_dict(case_dict: dict, options: dict) -> dict:
    case = Case.from_dict(case_dict)
    return _call(_core.compute, case, options)


def study(cases: Sequence[Case], client=None, **options) -> List[Profile]:
    """Computes many cases; returns their profiles in order. The options and
    every case are checked before any is computed (ValueError, CaseError).
    With a dask.distributed ``client`` the cases fan out over its workers,
    otherwise over local threads (the computation releases the GIL)."""
    cases = list(cases)
    opts = _options(options)
    for i, case in enumerate(cases):
        if not isinstance(case, Case):
            raise TypeError(f"cases[{i}] must be a Case, not {_shown(case)}")
        _call(_core.check_case, case, opts)
    if client is not None:
        single = dict(opts, threads=1)
        futures = client.map(_compute_dict, [c.to_dict() for c in cases],
                             [single] * len(cases), pure=False)
        return [Profile(c, d) for c, d in zip(cases, client.gather(futures))]
    threads = int(opts.get("threads") or _core.hardware_threads())
    single = dict(opts, threads=1)
    with ThreadPoolExecutor(max_workers=threads) as pool:
        data = list(pool.map(lambda c: _call(_core.compute, c, single), cases))
    return [Profile(c, d) for c, d in zip(cases, data)]
