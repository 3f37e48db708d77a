"""Where the package finds the library, in a fresh interpreter each time:
ZSOLVER_LIBRARY, beside the package, pkg-config, the loader's path; and
what it says when there is none."""
import os
import shutil
import signal
import subprocess
import sys
import time

import pytest

import zsolver

PACKAGE = os.path.dirname(zsolver.__file__)
LIBRARY = os.path.realpath(zsolver.library_path)


def run(code, env_changes, cwd):
    env = {k: v for k, v in os.environ.items()
           if k not in ("ZSOLVER_LIBRARY", "PKG_CONFIG_PATH", "LD_LIBRARY_PATH", "PYTHONPATH")}
    env.update(env_changes)
    return subprocess.run([sys.executable, "-c", code], env=env, cwd=cwd, capture_output=True,
                          text=True, timeout=60)


@pytest.fixture
def package_copy(tmp_path):
    """The package copied to a folder of its own (no library beside it)."""
    shutil.copytree(PACKAGE, tmp_path / "zsolver",
                    ignore=shutil.ignore_patterns("__pycache__", "*.so*", "*.dll", "*.dylib"))
    return tmp_path


SHOW = "import zsolver; print(zsolver.library_path)"


def test_zsolver_library_wins(package_copy):
    out = run(SHOW, {"ZSOLVER_LIBRARY": LIBRARY, "PYTHONPATH": str(package_copy)}, package_copy)
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == LIBRARY


def test_a_wrong_zsolver_library_is_an_import_error(package_copy):
    out = run(SHOW, {"ZSOLVER_LIBRARY": "/no/such/libzsolver.so", "PYTHONPATH": str(package_copy)},
              package_copy)
    assert out.returncode != 0
    assert "ImportError: ZSOLVER_LIBRARY=/no/such/libzsolver.so cannot be loaded" in out.stderr


def test_beside_the_package(package_copy):
    shutil.copy(LIBRARY, package_copy / "zsolver" / "libzsolver.so.0")
    out = run(SHOW, {"PYTHONPATH": str(package_copy)}, package_copy)
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == str(package_copy / "zsolver" / "libzsolver.so.0")


@pytest.mark.skipif(shutil.which("pkg-config") is None, reason="no pkg-config")
def test_through_pkg_config(package_copy, tmp_path):
    libdir = tmp_path / "prefix" / "lib"
    libdir.mkdir(parents=True)
    shutil.copy(LIBRARY, libdir / "libzsolver.so.0")
    pc = tmp_path / "pc"
    pc.mkdir()
    (pc / "zsolver.pc").write_text("libdir=%s\n\nName: zsolver\nDescription: test\nVersion: %s\n"
                                   "Libs: -L${libdir} -lzsolver\n" % (libdir, zsolver.library_version))
    out = run(SHOW, {"PYTHONPATH": str(package_copy), "PKG_CONFIG_PATH": str(pc)}, package_copy)
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == str(libdir / "libzsolver.so.0")


def test_the_loaders_path_and_none_at_all(package_copy):
    if run(SHOW, {"PYTHONPATH": str(package_copy)}, package_copy).returncode == 0:
        pytest.skip("a zsolver library is installed where the loader finds it")
    out = run(SHOW, {"PYTHONPATH": str(package_copy),
                     "LD_LIBRARY_PATH": os.path.dirname(LIBRARY)}, package_copy)
    assert out.returncode == 0, out.stderr
    assert os.path.realpath(out.stdout.strip()) == LIBRARY
    out = run(SHOW, {"PYTHONPATH": str(package_copy), "PKG_CONFIG_PATH": "/nonexistent"},
              package_copy)
    assert out.returncode != 0 and "no zsolver library found: set ZSOLVER_LIBRARY" in out.stderr


def test_ctrl_c_stops_a_long_solve():
    """KeyboardInterrupt reaches Python between two passes of a search still
    running (a market split), and the interpreter ends cleanly."""
    code = ("import numpy as np, zsolver\n"
            "rng = np.random.default_rng(3)\n"
            "A = rng.integers(0, 99, size=(4, 40))\n"
            "print('start', flush=True)\n"
            "try:\n"
            "    zsolver.linprog(np.ones(40), A_eq=A, b_eq=A.sum(axis=1) // 2, bounds=(0, 1),"
            " integrality=1)\n"
            "except KeyboardInterrupt:\n"
            "    print('interrupted', flush=True)\n")
    env = dict(os.environ, ZSOLVER_LIBRARY=LIBRARY, PYTHONPATH=os.path.dirname(PACKAGE))
    proc = subprocess.Popen([sys.executable, "-c", code], env=env, stdout=subprocess.PIPE,
                            text=True)
    assert proc.stdout.readline().strip() == "start"
    time.sleep(0.5)
    proc.send_signal(signal.SIGINT)
    out, _ = proc.communicate(timeout=20)
    assert out.strip() == "interrupted" and proc.returncode == 0
