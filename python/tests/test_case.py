"""Cases and profiles agree with the companion tool to the last digit."""

import csv
import io
import os
import pickle
import stat
import subprocess
import sys

import numpy as np
import pytest

import ionbelt
from conftest import EXAMPLES, companion, companion_json
from ionbelt.profile import column_title, point_columns


def f32(values):
    return np.array(values, dtype=np.float32)


def test_read_case_equals_the_companions_reading(example):
    case = ionbelt.read_case(example)
    doc = companion_json(example)["case"]
    assert list(case.titles) == doc["titles"]
    assert case.units == doc["units"]
    assert np.float32(case.onset_positive) == np.float32(doc["onset_gradient_kv_per_cm"]["positive"])
    assert np.float32(case.onset_negative) == np.float32(doc["onset_gradient_kv_per_cm"]["negative"])
    assert np.float32(case.mobility_positive) == np.float32(doc["ion_mobility_cm2_per_v_s"]["positive"])
    assert np.float32(case.mobility_negative) == np.float32(doc["ion_mobility_cm2_per_v_s"]["negative"])
    assert np.array_equal(case.ground_positions, f32(doc["ground_positions"]))
    assert np.float32(case.increment) == np.float32(doc["increment"])
    assert len(case.bundles) == len(doc["bundles"])
    for bundle, expected in zip(case.bundles, doc["bundles"]):
        assert bundle.name == expected["name"]
        for field in ("x", "height", "subconductors", "diameter", "spacing", "kv"):
            assert np.float32(getattr(bundle, field)) == np.float32(expected[field]), field


def test_every_result_column_equals_the_companions_csv_and_json(example):
    profile = ionbelt.read_case(example).compute()
    text = companion("--csv", "-", example)
    rows = list(csv.DictReader(io.StringIO(text)))
    points = companion_json(example)["points"]
    assert len(rows) == len(points) == len(profile)
    # the names user code relies on stay
    columns = point_columns()
    assert [c["python"] for c in columns] == [
        "enom", "eenh", "curg", "iong", "ttr", "ibnd", "curb", "rhob"]
    for column in columns:
        title = column_title(column)
        got = getattr(profile, column["python"])
        if column["integer"]:
            assert got.dtype == np.int32
            assert list(got) == [int(r[title]) for r in rows] == [p[column["json"]] for p in points]
        else:
            assert np.array_equal(got, f32([r[title] for r in rows])), title
            assert np.array_equal(got, f32([p[column["json"]] for p in points])), title
    assert np.array_equal(profile.x_m, f32([r["x [m]"] for r in rows]))
    assert list(profile.status) == [r["status"] for r in rows]
    # the DataFrame has the CSV's columns, titled and ordered alike (the CSV
    # adds the onset gradients of the run)
    frame = profile.to_frame()
    header = text.splitlines()[0].split(",")
    assert list(frame.columns) == [h for h in header if not h.startswith("onset")]
    for title, name in (("AN L50 [dB(A)]", "noise_l50"), ("AN L5 [dB(A)]", "noise_l5"),
                        ("RI [dB]", "ri")):
        assert np.allclose(getattr(profile, name), [float(r[title]) for r in rows], rtol=1e-5), title
    assert list(frame["EENH [kV/m]"]) == list(profile.eenh)


@pytest.mark.parametrize("text, message", [
    ("T\nT\ne\n", "*** METRIC-ENGLISH INCORRECTLY SPECIFIED ***"),
    ("T\nT\nM\n15 1.5 15 1.8\n0 1 1\n0.1\n", "*** ERROR IN LINE  1 OF GEOMETRY ***"),
    ("T\nT\nM\n15 1.5 15 1.8\n0 1 1\n0.1\nA 0 10 1 30 0 1\nB 0 10 1 30 0 1\n",
     "*** WARNING:BUNDLES  1 AND  2 HAVE SAME X,Y COORDINATES ***"),
    ("T\nT\nM\n15 1.5 15 1.8\n0 1 1\n0.1\nA 0 10 0 0 0 1\n",
     "*** NO. OF CONDUCTOR MUST BE .GE. 1 ***"),
])
def test_a_refused_case_raises_case_error_with_the_programs_text(tmp_path, text, message):
    path = tmp_path / "bad.dat"
    path.write_text(text)
    with pytest.raises(ionbelt.CaseError) as caught:
        ionbelt.read_case(str(path))
    assert message in caught.value.messages
    assert message in str(caught.value)


def test_a_case_built_in_python_written_and_read_back_computes_the_same(tmp_path):
    case = ionbelt.Case(
        titles=("BUILT IN PYTHON", "A BIPOLE WITH AN EARTH WIRE, ODD VALUES"),
        units="metric",
        onset_positive=16.3, mobility_positive=1.43, onset_negative=14.9, mobility_negative=1.87,
        ground=(-25.5, 25.5, 1.7),
        increment=0.07,
        bundles=[
            ionbelt.Bundle("P 1", -7.3, 17.1, 4, 31.8, 45.7, 512.5),
            ionbelt.Bundle("N'2", 7.3, 17.1, 4, 31.8, 45.7, -512.5),
            ionbelt.Bundle("GW", 0.0, 24.0, 1, 11.0, 0.0, 0.0),
        ],
    )
    path = tmp_path / "built.dat"
    case.write(str(path))
    back = ionbelt.read_case(str(path))
    assert [b.name for b in back.bundles] == ["P 1", "N'2", "GW"]
    assert np.float32(back.bundles[0].x) == np.float32(-7.3)
    first, second = case.compute(), back.compute()
    for attribute in ("x", "enom", "eenh", "curg", "iong", "ttr", "curb", "rhob", "ibnd"):
        assert np.array_equal(getattr(first, attribute), getattr(second, attribute)), attribute
    # and the program's own companion reads the file to the same profile
    rows = list(csv.DictReader(io.StringIO(companion("--csv", "-", str(path)))))
    assert np.array_equal(first.eenh, f32([r["EENH [kV/m]"] for r in rows]))


def test_compute_options_as_in_the_companion():
    case = ionbelt.read_case(EXAMPLES[0])
    wide = case.compute(ground=(-60, 60, 1), max_steps=20000)
    assert len(wide) == 121
    assert wide.max_steps == 20000
    accurate = case.compute(accuracy=0.1)
    assert accurate.accuracy["reached"]
    assert accurate.error_pct.max() <= 0.1
    doc = companion_json("--accuracy", "0.1", case.path)
    assert np.array_equal(accurate.eenh, f32([p["EENH_kv_per_m"] for p in doc["points"]]))
    with pytest.raises(TypeError):
        case.compute(bogus=1)


def test_levels_outside_their_formulas_range_are_marked_as_the_companion_marks_them():
    # A row out to 5 km: the interference beyond 100 m from the positive pole,
    # the noise below 0 dB(A) there; such levels never let a limit hold.
    case = ionbelt.read_case(EXAMPLES[0])
    profile = case.compute(ground=(-5000, 5000, 2500), max_noise=200, max_ri=200, row_edge=3000)
    rows = list(csv.DictReader(io.StringIO(companion(
        "--csv", "-", "--ground=-5000:5000:2500", "--max-noise", "200", "--max-ri", "200",
        "--row-edge", "3000", case.path))))
    assert list(profile.noise_out_of_range) == [r["AN out of range"] for r in rows] == [
        "negative", "negative", "", "negative", "negative"]
    assert list(profile.ri_out_of_range) == [r["RI out of range"] for r in rows] == [
        "distance", "distance", "", "distance", "distance"]
    assert profile.check["noise_verdict"] == "UNKNOWN"
    assert profile.check["noise_out_of_range_points"] == 4
    assert profile.row_edge_check["ri_out_of_range"] == "distance"
    assert profile.row_edge_check["ri_verdict"] == "UNKNOWN"
    assert list(profile.to_frame()["RI out of range"]) == list(profile.ri_out_of_range)


def test_an_increment_too_coarse_is_judged_as_the_companion_judges_it(tmp_path):
    case = ionbelt.read_case(EXAMPLES[0])
    case.increment = 3.0
    path = tmp_path / "coarse.dat"
    case.write(str(path))
    profile = case.compute(max_field=25, row_edge=20)
    doc = companion_json("--max-field", "25", "--row-edge", "20", str(path))
    assert list(profile.status) == [p["status"] for p in doc["points"]]
    assert "too coarse" in list(profile.status)
    assert profile.check["field_verdict"] == doc["check"]["field_verdict"] == "UNKNOWN"
    assert profile.check["too_coarse"] == doc["check"]["points_without_result"]["too_coarse"]
    assert profile.row_edge_check["field_verdict"] == doc["row_edge"]["check"]["field_verdict"]


def test_ground_positions_follow_the_values_as_the_companion_generates_them(tmp_path):
    case = ionbelt.read_case(EXAMPLES[1])
    case.ground = (250, -250, -2.5)  # 201 positions: the row stops at 100
    path = tmp_path / "edited.dat"
    case.write(str(path))
    doc = companion_json(str(path))["case"]
    assert np.array_equal(case.ground_positions, f32(doc["ground_positions"]))
    assert len(case.ground_positions) == 100


def test_a_case_crosses_as_values_not_as_text(monkeypatch):
    case = ionbelt.read_case(EXAMPLES[0])

    def no_text(*args):
        raise AssertionError("a case file text was parsed")

    monkeypatch.setattr(ionbelt.case._core, "read_text", no_text)
    assert len(case.compute(ground=(-5, 5, 5))) == 3
    assert case.check().bundles == case.bundles
    assert len(case.ground_positions) == 61


# The shortest decimal that reads back to the same single-precision value,
# plainly written where people write numbers that way.
@pytest.mark.parametrize("value, text", [
    (550.0, "550"), (-30.0, "-30"), (1.0, "1"), (0.07, "0.07"), (16.3, "16.3"),
    (0.0001, "0.0001"), (1 / 3, "0.33333334"), (123456789.0, "123456790"),
    (1e-7, "1e-7"), (2.5e20, "2.5e20"), (-0.0, "-0"),
])
def test_write_gives_the_shortest_plain_decimal(tmp_path, value, text):
    case = ionbelt.read_case(EXAMPLES[0])
    case.onset_positive = value
    path = tmp_path / "case.dat"
    case.write(str(path))
    assert path.read_text().splitlines()[3] == f"{text} 1.5 15 1.8"
    back = ionbelt.read_case(str(path)).onset_positive  # the C++ reader
    assert np.float32(back) == np.float32(value)
    assert np.signbit(np.float32(back)) == np.signbit(np.float32(value))


@pytest.mark.parametrize("names", [
    ["P 1", "N'2"], ["", 'a"b'], ["Ä,Ö", "\tX"], ["LONG", "'Q'"],
], ids=["blank and quote", "empty", "latin-1 and comma", "four and quoted"])
def test_written_names_and_titles_read_back_as_the_values_read(tmp_path, names):
    case = ionbelt.read_case(EXAMPLES[0])
    case.titles = ("Tïtle, with a 'quote'  ", "X" * 68)
    for bundle, name in zip(case.bundles, names):
        bundle.name = name
    path = tmp_path / "names.dat"
    case.write(str(path))
    back = ionbelt.read_case(str(path))
    expected = case.check()
    assert back.titles == expected.titles
    assert [b.name for b in back.bundles] == [b.name for b in expected.bundles]
    assert back.bundles == expected.bundles


@pytest.mark.parametrize("encoding", ["latin-1", "utf-8"])
def test_titles_and_names_read_as_the_companions_json_has_them(tmp_path, encoding):
    # "ÆRØ" in a case file of Latin-1 bytes and of UTF-8 bytes: the same
    # letters in Python and in the companion's JSON (the UTF-8 name loses the
    # letter that the reader's cut at 4 bytes splits).
    path = tmp_path / "text.dat"
    path.write_bytes("ÆRØ\nT2\nM\n15 1.5 15 1.8\n0 0 0\n0.1\nÆRØ 0 15 1 30 0 400\n"
                     .encode(encoding))
    case = ionbelt.read_case(str(path))
    doc = companion_json(str(path))["case"]
    assert case.titles[0] == doc["titles"][0] == "ÆRØ"
    name = "ÆRØ" if encoding == "latin-1" else "ÆR"
    assert case.bundles[0].name == doc["bundles"][0]["name"] == name


@pytest.mark.parametrize("edit, message", [
    (lambda c: setattr(c, "increment", float("nan")), "*** ERROR IN INTEGRATION STEP ***"),
    (lambda c: setattr(c.bundles[1], "name", "N\u20ac"),
     "the name of bundle 2 holds '\u20ac', which a case file cannot hold (its text is Latin-1)"),
    (lambda c: setattr(c, "titles", ("TWO\nLINES", "T2")),
     "title 1 holds a line break, which a case file cannot hold"),
    (lambda c: setattr(c, "ground", (-30, 30, 1, 5)),
     "ground must be three numbers (FROM, TO, STEP), not 4: (-30, 30, 1, 5)"),
], ids=["nan", "not latin-1", "line break", "four-value ground"])
def test_a_refused_write_leaves_the_old_file_as_it_was(tmp_path, edit, message):
    path = tmp_path / "case.dat"
    path.write_bytes(b"the old case\n")
    case = ionbelt.read_case(EXAMPLES[0])
    edit(case)
    with pytest.raises(ionbelt.CaseError) as caught:
        case.write(str(path))
    assert caught.value.messages == [message]
    assert path.read_bytes() == b"the old case\n"
    assert os.listdir(tmp_path) == ["case.dat"]


def test_write_replaces_the_file_whole_and_keeps_its_permissions(tmp_path, monkeypatch):
    path = tmp_path / "case.dat"
    path.write_text("x" * 10000)
    os.chmod(path, 0o640)
    case = ionbelt.read_case(EXAMPLES[0])
    case.write(path)
    assert path.read_text() == case.to_text()
    assert stat.S_IMODE(os.stat(path).st_mode) == 0o640
    assert os.listdir(tmp_path) == ["case.dat"]
    # a write that fails on the way (a full disk): the old file stays whole
    def full(fd):
        raise OSError(28, "No space left on device")

    monkeypatch.setattr(ionbelt.case.os, "fsync", full)
    case.titles = ("CHANGED", "T2")
    with pytest.raises(OSError):
        case.write(path)
    assert path.read_text() != case.to_text()
    assert os.listdir(tmp_path) == ["case.dat"]
    # a place that cannot take the file: the error, and nothing left behind
    for bad in (tmp_path, tmp_path / "missing" / "case.dat"):
        with pytest.raises(OSError):
            case.write(bad)
    assert os.listdir(tmp_path) == ["case.dat"]


def test_write_goes_into_a_fifo_and_through_a_dangling_link(tmp_path):
    case = ionbelt.read_case(EXAMPLES[0])
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    # opened for reading without waiting: a writer that replaced the FIFO
    # leaves this reader with nothing instead of blocking it
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        case.write(fifo)
        received = b""
        while True:
            try:
                chunk = os.read(reader, 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            received += chunk
    finally:
        os.close(reader)
    assert stat.S_ISFIFO(os.lstat(fifo).st_mode)
    assert received.decode("latin-1") == case.to_text()
    os.unlink(fifo)
    os.symlink("o.dat", tmp_path / "link.dat")  # o.dat does not exist yet
    case.write(tmp_path / "link.dat")
    assert os.path.islink(tmp_path / "link.dat")
    assert (tmp_path / "o.dat").read_text(encoding="latin-1") == case.to_text()
    assert sorted(os.listdir(tmp_path)) == ["link.dat", "o.dat"]


def test_a_case_error_survives_pickling():
    case = ionbelt.read_case(EXAMPLES[0])
    case.bundles[0].x = 5.999
    with pytest.raises(ionbelt.CaseError) as caught:
        case.compute()
    back = pickle.loads(pickle.dumps(caught.value))
    assert type(back) is ionbelt.CaseError
    assert back.messages == caught.value.messages and len(back.messages) == 1
    assert back.path == case.path
    assert str(back) == str(caught.value)


def test_cases_need_no_numpy(tmp_path):
    # import, read, check and write a case with numpy and pandas unavailable
    written = str(tmp_path / "copy.dat")
    script = ("import sys; sys.modules['numpy'] = sys.modules['pandas'] = None\n"
              "import ionbelt\n"
              f"ionbelt.read_case({EXAMPLES[0]!r}).check().write({written!r})\n")
    subprocess.run([sys.executable, "-c", script], check=True)
    copy = ionbelt.read_case(written)
    assert copy.to_dict() == dict(ionbelt.read_case(EXAMPLES[0]).to_dict(), path=written)
