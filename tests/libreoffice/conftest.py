"""Fixtures of the LibreOffice suite: one private office for the whole run,
with the extension installed for its user, and a fresh Calc document per
test. Every test runs under a watchdog that kills the office when the test
takes longer than TEST_BUDGET seconds, so a hang fails instead of stalling.

ZSOLVER_LO_BUILD names the build folder of hosts/libreoffice (default:
build-lo at the root of the tree); it holds zsolver.oxt and the staged
libraries in oxt/lib/<platform> (the Linux ones in oxt/lib/linux_x86_64).
"""
import os
import signal
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.environ.get("ZSOLVER_LO_BUILD", os.path.join(ROOT, "build-lo"))
OXT = os.path.join(BUILD, "zsolver.oxt")
LIB_DIR = os.path.join(BUILD, "oxt", "lib", "linux_x86_64")
sys.path.insert(0, HERE)

from office import Office  # noqa: E402

TEST_BUDGET = 120
IMPLEMENTATION = "org.zsolver.comp.Calc.ZSolver"


def _terminate(signum, frame):
    # Stops the run as Ctrl-C does: pytest then tears the fixtures down, and
    # the office fixture ends the office.
    raise KeyboardInterrupt("terminated by signal %d" % signum)


def pytest_configure(config):
    signal.signal(signal.SIGTERM, _terminate)


@pytest.fixture(scope="session")
def office():
    if not os.path.exists(OXT):
        pytest.exit("no %s: build hosts/libreoffice first" % OXT, returncode=2)
    o = Office()
    try:
        o.arm(TEST_BUDGET)
        o.install_extension(OXT)
        o.disarm()
        yield o
    finally:
        o.close()


@pytest.fixture(autouse=True)
def watchdog(request):
    if "office" not in request.fixturenames:
        yield
        return
    o = request.getfixturevalue("office")
    if not o.alive():
        pytest.fail("the office is gone (killed by an earlier test's watchdog?)")
    o.arm(TEST_BUDGET)
    try:
        yield
    finally:
        o.disarm()


@pytest.fixture
def new_doc(office):
    """A factory of fresh hidden Calc documents, all closed after the test."""
    docs = []

    def make():
        d = office.new_calc()
        docs.append(d)
        return d

    yield make
    for d in docs:
        try:
            d.close(True)
        except Exception:
            pass


@pytest.fixture(scope="session")
def builtin_engines(office):
    """Calc's own linear engines that this office has (lp_solve's, CoinMP's)."""
    names = []
    e = office.smgr.createContentEnumeration("com.sun.star.sheet.Solver")
    while e.hasMoreElements():
        names.append(e.nextElement().getImplementationName())
    found = [n for n in ("com.sun.star.comp.Calc.LpsolveSolver",
                         "com.sun.star.comp.Calc.CoinMPSolver") if n in names]
    if not found:
        pytest.fail("no built-in linear engine among %s" % names)
    return found
