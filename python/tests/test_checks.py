"""Python refuses what ionbelt-profile refuses, with the same words, before
computing anything: options, sweep values, and cases the companion refuses."""

import copy
import math
import subprocess

import pytest

import ionbelt
from conftest import EXAMPLES, PROFILE


@pytest.fixture(scope="module")
def bipole():
    return ionbelt.read_case(EXAMPLES[0])


def refusal(*args):
    """ionbelt-profile's one-line refusal of an option (status 2), without its
    own name: "--max-field must be ..."."""
    done = subprocess.run([PROFILE, *args, EXAMPLES[0]], capture_output=True, text=True)
    assert done.returncode == 2, done.stderr
    line = done.stderr.strip()
    assert line.startswith("ionbelt-profile: "), line
    return line[len("ionbelt-profile: "):]


def words_after(message, name):
    assert message.startswith(name), (message, name)
    return message[len(name):]


# Python keyword, value, the same on the command line and the option's name there.
@pytest.mark.parametrize("key, value, args, option", [
    ("max_current", -3, ["--max-current", "-3"], "--max-current"),
    ("altitude", 1e9, ["--altitude", "1e9"], "--altitude"),
    ("altitude", 20000, ["--altitude", "20000"], "--altitude"),
    ("accuracy", 0, ["--accuracy", "0"], "--accuracy"),
    ("row_edge", -5, ["--row-edge", "-5"], "--row-edge"),
    ("max_steps", 0, ["--max-steps", "0"], "--max-steps"),
    ("max_steps", -1, ["--max-steps", "-1"], "--max-steps"),
    ("onset_positive", 2000, ["--onset", "2000"], "--onset"),
    ("onset_negative", 0, ["--onset", "15,0"], "--onset"),
    ("peek_positive", 3, ["--peek", "3"], "--peek"),
    ("ground", (0, 10, 0), ["--ground", "0:10:0"], "--ground"),
    ("ground", (0, 10, -1), ["--ground", "0:10:-1"], "--ground"),
    ("ground", (10, 0, 1), ["--ground", "10:0:1"], "--ground"),
    ("ground", (0, math.inf, 1), ["--ground", "0:1e39:1"], "--ground"),
    ("ground", (-1e6, 1e6, 0.001), ["--ground", "-1e6:1e6:0.001"], "--ground"),
    ("max_noise", -45, ["--max-noise", "-45"], "--max-noise"),
    ("max_ri", math.inf, ["--max-ri", "1e999"], "--max-ri"),
    ("frequency", 100, ["--frequency", "100"], "--frequency"),
    ("receiver_height", -1, ["--receiver-height", "-1"], "--receiver-height"),
    ("antenna_height", 1000, ["--antenna-height", "1000"], "--antenna-height"),
    ("season", "autumn", ["--season", "autumn"], "--season"),
    ("weather", "rain", ["--weather", "rain"], "--weather"),
    ("noise_formula", "iec", ["--noise-formula", "iec"], "--noise-formula"),
    ("ri_formula", "epri", ["--ri-formula", "epri"], "--ri-formula"),
])
def test_a_refused_option_has_the_command_lines_words(bipole, key, value, args, option):
    with pytest.raises(ValueError) as caught:
        bipole.compute(**{key: value})
    assert type(caught.value) is ValueError
    assert words_after(str(caught.value), key) == words_after(refusal(*args), option)


# What the command line cannot even parse (nan: not a number as a case file
# writes one) is refused with the rule the command line states for another
# value out of range.
@pytest.mark.parametrize("key, args, option", [
    ("max_field", ["--max-field", "-3"], "--max-field"),
    ("air_density", ["--air-density", "0"], "--air-density"),
    ("onset_positive", ["--onset", "-5"], "--onset"),
    ("peek_positive", ["--peek", "3"], "--peek"),
    ("peek_negative", ["--peek", "1,3"], "--peek"),
])
def test_nan_is_refused_with_the_options_rule(bipole, key, args, option):
    with pytest.raises(ValueError) as caught:
        bipole.compute(**{key: math.nan})
    rule = words_after(refusal(*args), option).rsplit(", not ", 1)[0]
    assert str(caught.value) == f"{key}{rule}, not nan"


def test_studies_refuse_options_as_compute_does(bipole):
    rule = words_after(refusal("--max-field", "-3"), "--max-field").rsplit(", not ", 1)[0]
    expected = f"{rule}, not nan"
    for run in (lambda: ionbelt.clearance(bipole, max_field=math.nan),
                lambda: ionbelt.sweep(bipole, "raise", [0], max_field=math.nan),
                lambda: ionbelt.study([bipole], max_field=math.nan)):
        with pytest.raises(ValueError) as caught:
            run()
        assert words_after(str(caught.value), "max_field") == expected


@pytest.mark.parametrize("name, value, spec", [
    ("mobility", -1.5, "mobility=-1.5:-1.5:1"),
    ("onset", -5, "onset=-5:-5:1"),
    ("raise", -15, "raise=-15:-15:1"),
    ("spread", 0, "spread=0:0:1"),
    ("spread", 0.01, "spread=0.01:0.01:1"),
])
def test_a_refused_sweep_value_has_the_command_lines_words(bipole, name, value, spec):
    with pytest.raises(ValueError) as caught:
        ionbelt.sweep(bipole, name, [1.0, value])
    assert words_after(str(caught.value), "sweep") == words_after(
        refusal("--sweep", spec), "--sweep")


def test_onset_with_peek_of_one_polarity_is_refused_as_on_the_command_line(bipole):
    # Peek's formula sets the onset gradient of its polarity: the given one
    # would be dropped without a word.
    assert refusal("--onset", "15", "--peek", "0.5") == "give --onset or --peek, not both"
    for polarity in ("positive", "negative"):
        with pytest.raises(ValueError) as caught:
            bipole.compute(**{f"onset_{polarity}": 15, f"peek_{polarity}": 0.5})
        assert str(caught.value) == f"give onset_{polarity} or peek_{polarity}, not both"
    # One polarity given, the other from Peek's formula: each has one source.
    profile = bipole.compute(onset_positive=15, peek_negative=0.5)
    assert profile.onset_positive == 15


def test_a_sweep_of_more_values_than_the_command_line_takes_is_refused(bipole):
    expected = words_after(refusal("--sweep", "raise=0:10000:1"), "--sweep")
    assert expected == " raise gives more than 10000 values"
    class Unused:  # a client the values must be checked before reaching
        def map(self, *args, **kwargs):
            raise AssertionError("sent to the workers before the values were checked")

    for client in (None, Unused()):
        with pytest.raises(ValueError) as caught:
            ionbelt.sweep(bipole, "raise", [0.001 * i for i in range(10001)], client=client)
        assert words_after(str(caught.value), "sweep") == expected


@pytest.mark.parametrize("edit, message", [
    (lambda c: setattr(c, "titles", ("T" * 69, "T2")),
     "title 1 is 69 characters long, longer than the 68 a case file holds"),
    (lambda c: setattr(c, "titles", ("T1", "ÆRØ" * 30)),
     "title 2 is 90 characters long, longer than the 68 a case file holds"),
    (lambda c: setattr(c.bundles[1], "name", "NEG12"),
     "the name of bundle 2 is 5 characters long, longer than the 4 a case file holds"),
], ids=["title", "latin-1 title", "name"])
def test_a_title_or_name_too_long_for_a_case_file_is_refused_not_cut(bipole, edit, message):
    case = copy.deepcopy(bipole)
    edit(case)
    for use in (case.check, case.compute, case.to_text):
        with pytest.raises(ionbelt.CaseError) as caught:
            use()
        assert caught.value.messages == [message]
    # Trailing blanks are no part of it: a case file pads with them.
    case = copy.deepcopy(bipole)
    case.titles = ("T" * 68 + "   ", "T2")
    case.bundles[0].name = "POS  "
    assert case.check().titles[0] == "T" * 68


@pytest.mark.parametrize("options, argument", [
    (dict(max_field="25"), "max_field must be a number"),
    (dict(max_steps="5000"), "max_steps must be a whole number"),
    (dict(ground=5), "ground must be three numbers"),
    (dict(ground="0:10:1"), "ground must be three numbers"),
    (dict(ground=(0, "10", 1)), "ground must be three numbers"),
    (dict(saturated="yes"), "saturated must be True or False"),
    (dict(threads=[2]), "threads must be a whole number"),
])
def test_a_wrong_type_names_the_argument_and_what_it_must_be(bipole, options, argument):
    with pytest.raises(TypeError) as caught:
        bipole.compute(**options)
    assert str(caught.value).startswith(argument)


@pytest.mark.parametrize("edit, argument, error", [
    (lambda c: setattr(c, "onset_positive", "15"), "onset_positive must be a number", TypeError),
    (lambda c: setattr(c.bundles[1], "kv", None), "bundles[1].kv must be a number", TypeError),
    (lambda c: setattr(c.bundles[0], "name", 7), "bundles[0].name must be text", TypeError),
    (lambda c: c.bundles.append((1, 2)), "bundles[2] must be a Bundle", TypeError),
    (lambda c: setattr(c, "units", "metres"), 'units must be "metric" or "english"', ValueError),
    (lambda c: setattr(c, "ground", (-30, 30, 1, 5)), "ground must be three numbers",
     ionbelt.CaseError),
])
def test_a_wrong_case_value_names_the_field(bipole, edit, argument, error):
    case = copy.deepcopy(bipole)
    edit(case)
    with pytest.raises(error) as caught:
        case.compute()
    assert argument in str(caught.value)


def test_whole_numbers_are_checked_before_they_are_narrowed(bipole):
    # 1.5 and 1e30 cannot be an int step limit: the shared check says so
    # with the number given, instead of a truncation or an overflow.
    rule = words_after(refusal("--max-steps", "0"), "--max-steps").rsplit(", not ", 1)[0]
    for value, text in ((1.5, "1.5"), (10 ** 30, "1e+30")):
        with pytest.raises(ValueError) as caught:
            bipole.compute(max_steps=value)
        assert str(caught.value) == f"max_steps{rule}, not {text}"


def companion_refusal(path, *args):
    """The messages ionbelt-profile prints for a refused case file (status 1)."""
    done = subprocess.run([PROFILE, *args, str(path)], capture_output=True, text=True)
    assert done.returncode == 1, done.stderr
    prefix = f"{path}: "
    return [line[len(prefix):] for line in done.stderr.splitlines() if line.startswith(prefix)]


# Cases the reader accepts and the companion refuses: one message per fault.
@pytest.mark.parametrize("edit", [
    lambda c: setattr(c.bundles[0], "x", 5.999),            # poles 1 mm apart
    lambda c: setattr(c.bundles[0], "height", 0.1),         # into the ground
    lambda c: (setattr(c.bundles[0], "height", 0.1), setattr(c, "mobility_negative", -1)),
    lambda c: setattr(c, "mobility_positive", -1.5),        # ions against the field
    lambda c: setattr(c, "mobility_negative", 0.0),
    lambda c: setattr(c.bundles[0], "spacing", 3.0),        # subconductors overlap
    lambda c: setattr(c.bundles[0], "x", 5.573),            # 1 mm of air for 1000 kV
    lambda c: setattr(c.bundles[0], "x", -1e30),            # beyond the extent
], ids=["overlap", "ground", "two faults", "negative mobility", "zero mobility",
        "subconductors overlap", "breakdown", "extent"])
def test_a_case_the_companion_refuses_raises_its_messages(bipole, tmp_path, edit):
    case = copy.deepcopy(bipole)
    edit(case)
    path = tmp_path / "refused.dat"
    case.write(str(path))  # the reader accepts it: it is a case file
    case.path = str(path)
    with pytest.raises(ionbelt.CaseError) as caught:
        case.compute()
    assert caught.value.messages == companion_refusal(path)
    assert caught.value.path == str(path)


def test_a_row_edge_beyond_the_extent_raises_the_companions_message(bipole):
    with pytest.raises(ionbelt.CaseError) as caught:
        bipole.compute(row_edge=1e30)
    assert caught.value.messages == companion_refusal(EXAMPLES[0], "--row-edge", "1e30")
    assert "row edge is too far out" in caught.value.messages[0]


# Values the reader refuses: the reader's messages, byte for byte, as for the
# case file holding them.
@pytest.mark.parametrize("edit", [
    lambda c: setattr(c, "ground", (-30, 30, -1)),
    lambda c: setattr(c.bundles[0], "subconductors", 0),
    lambda c: (setattr(c.bundles[0], "diameter", 0), setattr(c.bundles[0], "height", -1)),
    lambda c: setattr(c.bundles[1], "x", -6),
    lambda c: c.bundles.clear(),
    lambda c: c.bundles.extend(copy.deepcopy(c.bundles[0]) for _ in range(23)),
], ids=["row", "subconductors", "two faults", "same place", "no bundle", "25 bundles"])
def test_refused_values_have_the_readers_messages(bipole, tmp_path, edit):
    case = copy.deepcopy(bipole)
    edit(case)
    for i, b in enumerate(case.bundles[2:]):
        b.x, b.height = i + 20.0, 15.0
    with pytest.raises(ionbelt.CaseError) as caught:
        case.compute()
    # the same values written by hand, as a case file holds them
    text = "\n".join(list(case.titles) + ["M", "15 1.5 15 1.8",
                     " ".join(repr(float(v)) for v in case.ground), "0.1"]
                     + [f"{b.name} {b.x!r} {b.height!r} {b.subconductors!r} {b.diameter!r} "
                        f"{b.spacing!r} {b.kv!r}" for b in case.bundles]) + "\n"
    path = tmp_path / "refused.dat"
    path.write_text(text)
    with pytest.raises(ionbelt.CaseError) as read:
        ionbelt.read_case(str(path))
    assert caught.value.messages == read.value.messages
    assert caught.value.messages == companion_refusal(path)


@pytest.mark.parametrize("field, message", [
    ("onset_positive", "*** EOF OR FORMAT ERROR IN ONSET OR MOBILILITY ***"),
    ("increment", "*** ERROR IN INTEGRATION STEP ***"),
])
def test_a_value_no_case_file_can_hold_is_the_readers_read_failure(bipole, field, message):
    for value in (math.nan, math.inf, 1e39):
        case = copy.deepcopy(bipole)
        setattr(case, field, value)
        with pytest.raises(ionbelt.CaseError) as caught:
            case.compute()
        assert caught.value.messages == [message]
