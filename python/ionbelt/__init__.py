"""DC field and ion flow at ground level under HVDC transmission lines.

The same computation as the ``ionbelt`` program and its companion
``ionbelt-profile``, for scripts and notebooks::

    import ionbelt
    case = ionbelt.read_case("examples/bipole.dat")
    profile = case.compute()
    profile.eenh            # ground field with space charge [kV/m], numpy array
    profile.to_frame()      # pandas DataFrame, one row per ground point
    profile.plot()          # matplotlib: field and current density panels

Studies: :func:`clearance`, :func:`sweep` and :func:`study` (the last two fan
out over a ``dask.distributed`` client when one is given). All lengths of a
case are in its own units (metres or feet); results are metric.
"""

from ionbelt._core import version as __version__
from ionbelt.case import Bundle, Case, CaseError, read_case
from ionbelt.profile import Profile
from ionbelt.studies import Clearance, clearance, study, sweep

__all__ = [
    "Bundle",
    "Case",
    "CaseError",
    "Clearance",
    "Profile",
    "clearance",
    "read_case",
    "study",
    "sweep",
    "__version__",
]
