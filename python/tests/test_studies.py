"""Studies agree with the companion tool, and on a Dask cluster with local threads."""

import copy
import csv
import io

import numpy as np
import pytest

import ionbelt
from conftest import EXAMPLES, companion, companion_json


@pytest.fixture(scope="module")
def bipole():
    return ionbelt.read_case(EXAMPLES[0])


# Each study as it is and accuracy-controlled (each trial or value run with
# the accuracy control, its estimate given).
ACCURACY = pytest.mark.parametrize("accuracy", [None, 0.5], ids=["plain", "accuracy"])


def accuracy_args(accuracy):
    return [] if accuracy is None else ["--accuracy", str(accuracy)]


@ACCURACY
def test_clearance_equals_the_companions(bipole, accuracy):
    found = ionbelt.clearance(bipole, max_field=15, max_current=20, accuracy=accuracy)
    doc = companion_json("--max-field", "15", "--max-current", "20", "--clearance",
                         *accuracy_args(accuracy), EXAMPLES[0])
    assert found.outcome == doc["clearance"]["outcome"] == "found"
    if accuracy is not None:
        assert found.profile.accuracy == pytest.approx(doc["clearance"]["accuracy"])
        assert found.profile.accuracy["reached"]
    assert np.float32(found.raise_m) == np.float32(doc["clearance"]["raise_m"])
    assert found.profile.check["field_verdict"] == "holds"
    assert np.array_equal(found.profile.eenh,
                          np.array([p["EENH_kv_per_m"] for p in doc["points"]], dtype=np.float32))


@ACCURACY
def test_sweep_equals_the_companions(bipole, accuracy):
    frame = ionbelt.sweep(bipole, "raise", [0, 1.5, 3], max_field=15, max_current=20, row_edge=20,
                          accuracy=accuracy)
    rows = list(csv.DictReader(io.StringIO(companion(
        "--max-field", "15", "--max-current", "20", "--row-edge", "20",
        "--sweep", "raise=0:3:1.5", *accuracy_args(accuracy), "--csv", "-", EXAMPLES[0]))))
    assert len(frame) == len(rows) == 3
    for (_, got), expected in zip(frame.iterrows(), rows):
        assert np.float32(got["max |EENH| [kV/m]"]) == np.float32(expected["max |EENH| [kV/m]"])
        assert np.float32(got["max |CURG| [nA/m2]"]) == np.float32(expected["max |CURG| [nA/m2]"])
        assert np.float32(got["edge |EENH| [kV/m]"]) == np.float32(expected["edge |EENH| [kV/m]"])
        assert got["field verdict"] == expected["field verdict"]
        assert got["current verdict"] == expected["current verdict"]
        if accuracy is not None:
            assert np.float32(got["error estimate [%]"]) == np.float32(
                expected["error estimate [%]"])
            assert got["accuracy reached"] == (expected["accuracy reached"] == "yes")
    with pytest.raises(ValueError):
        ionbelt.sweep(bipole, "height", [1])


def test_a_dask_cluster_gives_the_local_results(bipole):
    distributed = pytest.importorskip("distributed")
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       host="127.0.0.1", dashboard_address=None)
    try:
        with distributed.Client(cluster) as client:
            values = [0.8, 1.0, 1.2, 1.4]
            remote = ionbelt.sweep(bipole, "spread", values, client=client, max_field=25)
            local = ionbelt.sweep(bipole, "spread", values, max_field=25)
            assert remote.equals(local)
            cases = [bipole, ionbelt.read_case(EXAMPLES[1])]
            far = ionbelt.study(cases, client=client)
            near = ionbelt.study(cases)
            for a, b in zip(far, near):
                assert np.array_equal(a.eenh, b.eenh) and np.array_equal(a.curg, b.curg)
            # a refusal on a worker reaches the client whole
            refused = copy.deepcopy(bipole)
            refused.bundles[0].height = 0.1
            with pytest.raises(ionbelt.CaseError) as local:
                refused.compute()
            far = client.submit(ionbelt.studies._compute_dict, refused.to_dict(), {}, pure=False)
            with pytest.raises(ionbelt.CaseError) as remote:
                far.result()
            assert remote.value.messages == local.value.messages
            assert str(remote.value) == str(local.value)
            # sweep values are checked before any is sent out
            with pytest.raises(ValueError, match="sweep spread=0:"):
                ionbelt.sweep(bipole, "spread", [1.0, 0.0], client=client)
    finally:
        cluster.close()
