"""The package under test is the installed one (a venv made by the test
step) or, when it is not installed, the tree's hosts/python. The library
comes from ZSOLVER_LIBRARY or the package's own search; without one the
tests fail at import, never skip."""
import os
import sys

try:
    import zsolver  # noqa: F401 (installed, or the tree's below)
except ModuleNotFoundError:
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "hosts", "python"))


def seeds(default):
    """How many seeded models a sweep runs: ZSOLVER_PYTHON_SEEDS when set."""
    return int(os.environ.get("ZSOLVER_PYTHON_SEEDS", default))
