"""The profile plot renders with the Agg backend and has both panels."""

import matplotlib

matplotlib.use("Agg")

import matplotlib.image
import matplotlib.pyplot as plt
import numpy as np

import ionbelt
from conftest import EXAMPLES


def test_plot_renders_both_panels(tmp_path):
    profile = ionbelt.read_case(EXAMPLES[0]).compute(max_field=25, max_current=30)
    top, bottom = profile.plot()
    assert top.figure is bottom.figure
    assert "field" in top.get_ylabel().lower() and "current" in bottom.get_ylabel().lower()
    # the data: nominal and enhanced field above, current density below
    assert np.allclose(top.lines[1].get_ydata(), profile.eenh, equal_nan=True)
    assert np.allclose(bottom.lines[0].get_ydata(), profile.curg, equal_nan=True)
    path = tmp_path / "profile.png"
    top.figure.savefig(path, dpi=60)
    plt.close(top.figure)
    image = matplotlib.image.imread(str(path))
    height = image.shape[0]
    # each half of the picture holds coloured pixels: the red field curve in
    # the upper half, the green current curve in the lower
    upper, lower = image[: height // 2], image[height // 2:]
    red = (upper[..., 0] > 0.6) & (upper[..., 1] < 0.4) & (upper[..., 2] < 0.4)
    green = (lower[..., 1] > 0.35) & (lower[..., 0] < 0.3) & (lower[..., 2] < 0.4)
    assert red.sum() > 50 and green.sum() > 50
