"""Shared fixtures: the bundled examples and the companion executable."""

import json
import os
import subprocess

import pytest

SOURCE = os.environ.get("IONBELT_SOURCE_DIR",
                        os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
PROFILE = os.environ.get("IONBELT_PROFILE_EXE", os.path.join(SOURCE, "build", "ionbelt-profile"))
EXAMPLES = [os.path.join(SOURCE, "examples", name) for name in ("bipole.dat", "monopole.dat")]


def companion(*args):
    """Runs ionbelt-profile; returns its standard output."""
    done = subprocess.run([PROFILE, *args], capture_output=True, text=True)
    assert done.returncode in (0, 3), done.stderr
    return done.stdout


def companion_json(*args):
    return json.loads(companion("--json", "-", *args))


@pytest.fixture(params=EXAMPLES, ids=["bipole", "monopole"])
def example(request):
    return request.param
