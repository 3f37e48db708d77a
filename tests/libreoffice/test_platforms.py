"""The extension's choice of library by platform, without an office: the
.oxt carries Linux x86-64 and Windows x64 libraries, the engine's binding
picks the running platform's folder, and says so plainly on any other
platform. Only the Linux library can be called here (there is no Windows
Python to run the binding under Wine); the Windows choice is made explicit
and checked up to the point where ctypes loads the file."""
import os
import struct
import sys
import zipfile

import pytest

from conftest import BUILD, LIB_DIR, OXT

STAGE = os.path.join(BUILD, "oxt")
sys.path.insert(0, os.path.join(STAGE, "python", "pythonpath"))
import zsolver_lib as zl  # noqa: E402

PRODUCT_MIX = zl.Model(c=[5, 4], rows=[[6, 4], [1, 2]], rhs=[24, 6],
                       relations=[zl.LESS_EQUAL, zl.LESS_EQUAL])


@pytest.mark.parametrize("system, machine, bits, key", [
    ("linux", "x86_64", 64, "linux_x86_64"),
    ("win32", "AMD64", 64, "windows_x86_64"),
    ("win32", "AMD64", 32, None),   # 32-bit office on 64-bit Windows
    ("win32", "ARM64", 64, None),
    ("linux", "aarch64", 64, None),
    ("darwin", "x86_64", 64, None),
])
def test_platform_key(system, machine, bits, key):
    assert zl.platform_key(system, machine, bits) == key


def test_the_oxt_carries_both_platforms_libraries():
    with zipfile.ZipFile(OXT) as z:
        names = set(z.namelist())
        description = z.read("description.xml").decode()
    for key in ("linux_x86_64", "windows_x86_64"):
        core = zl.library_path(key, "lib")
        assert core in names
        # The library serves the reports itself: no helper file beside it.
        assert b"ZSolverSensitivityReport" in z_read(core)
    # It installs everywhere; the engine tells an unserved platform itself.
    assert 'platform value="all"' in description


def z_read(name):
    with zipfile.ZipFile(OXT) as z:
        return z.read(name)


def pe_machine(path):
    """(machine, is_dll) from a PE file's COFF header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    assert data[:2] == b"MZ"
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    machine, _, _, _, _, _, characteristics = struct.unpack_from("<HHIIIHH", data, pe + 4)
    return machine, bool(characteristics & 0x2000)


def test_the_windows_files_are_x64_dlls():
    path = zl.library_path("windows_x86_64", os.path.join(STAGE, "lib"))
    assert pe_machine(path) == (0x8664, True), path


def test_default_choice_on_linux_loads_the_extensions_linux_library():
    lib = zl.Library()
    assert os.path.normpath(lib.core._name) == os.path.normpath(
        zl.library_path("linux_x86_64", os.path.join(STAGE, "lib")))
    out = lib.solve(PRODUCT_MIX, zl.Options(non_negative=True), reports=True)
    assert out.result == zl.OPTIMAL
    assert out.objective == pytest.approx(21)
    assert [r[0] for r in out.sensitivity_rows] == pytest.approx([0.75, 0.5])
    assert [lim[1] for lim in out.limits] == pytest.approx([3, 1.5])


def test_explicit_linux_choice_with_a_folder():
    out = zl.Library(LIB_DIR, platform="linux_x86_64").solve(
        PRODUCT_MIX, zl.Options(non_negative=True))
    assert out.result == zl.OPTIMAL and out.solution == pytest.approx([3, 1.5])


def test_explicit_windows_choice_names_the_dll():
    # ctypes cannot load a PE file on Linux: the error shows the file the
    # Windows choice loads.
    folder = os.path.join(STAGE, "lib", "windows_x86_64")
    with pytest.raises(zl.LibraryUnavailable, match=r"windows_x86_64[/\\]zsolver\.dll"):
        zl.Library(platform="windows_x86_64", lib_dir=folder)


@pytest.mark.parametrize("system, machine", [("darwin", "arm64"), ("linux", "aarch64"),
                                             ("win32", "x86")])
def test_any_other_platform_gets_a_clear_message(monkeypatch, system, machine):
    monkeypatch.setattr(zl.sys, "platform", system)
    monkeypatch.setattr(zl._platform, "machine", lambda: machine)
    with pytest.raises(zl.LibraryUnavailable) as e:
        zl.Library()
    text = str(e.value)
    assert text.startswith("zsolver cannot run here: this extension carries its library for "
                           "Linux x86-64 and Windows x64 only")
    assert system in text and machine in text


def test_a_platform_whose_folder_is_missing_gets_the_message(monkeypatch):
    # A Linux-only .oxt in a Windows office: the message names what it has.
    monkeypatch.setattr(zl, "platform_key", lambda: "windows_x86_64")
    monkeypatch.setattr(zl, "carried_platforms", lambda lib_dir=None: ["linux_x86_64"])
    with pytest.raises(zl.LibraryUnavailable,
                       match="carries its library for Linux x86-64 only, and this office runs on"):
        zl.Library()


def test_failed_solve_carries_the_librarys_reason():
    # Relations emptied after SetupProblem: the solve start refuses the
    # store with 9 and says why; the binding reads the reason in words.
    import ctypes
    lib = zl.Library()
    core = lib.core
    h = core.CreateInstance()
    try:
        a = (ctypes.c_double * 4)(6, 4, 1, 2)
        b = (ctypes.c_double * 2)(24, 6)
        rel = (ctypes.c_int32 * 2)(zl.LESS_EQUAL, zl.LESS_EQUAL)
        core.SolverSetMatrixA(h, 2, 2, a)
        core.SolverSetMatrixB(h, 2, b)
        core.SolverSetMatrixC(h, 2, b)
        core.SolverSetRelations(h, 2, rel)
        assert core.SetupProblem(h) == zl.IN_PROGRESS
        assert lib.failure_reason(h) == ""
        core.SolverSetRelations(h, 0, None)
        assert core.SolveNextStep(h) == zl.FAILED
        assert "changed after SetupProblem" in lib.failure_reason(h)
    finally:
        core.ReleaseInstance(h)
