# zsolver as a LibreOffice Calc Solver engine: builds the library for
# Linux x86-64 and, cross-built with MinGW-w64, for
# Windows x64, and packs both into build-lo/zsolver.oxt (lib/linux_x86_64,
# lib/windows_x86_64). The Windows DLLs are loaded and called under 64-bit
# Wine by a C host as the engine's ctypes binding calls them; then the
# pytest suite of tests/libreoffice runs against a private headless office
# (and checks the platform choice of the binding). About 1 minute on
# 2 cores, plus the package installation on a fresh machine.
source "$(dirname "$0")/../lib.sh"
# Either LibreOffice variant will do; a headless machine gets the one
# without a desktop.
need_packages build-essential cmake "libreoffice-calc-nogui|libreoffice-calc" python3-uno \
  libreoffice-script-provider-python python3-pytest glpk-utils \
  g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 binutils-mingw-w64-x86-64 "${WINE_PACKAGES[@]}"
win="$ROOT/build-lo-win64"
cmake -S "$ROOT/hosts/libreoffice" -B "$win" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZSOLVER_WINEPREFIX="$WINE_PREFIX" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-x86_64.cmake" >/dev/null
cmake --build "$win" -j "$JOBS"
cmake -S "$ROOT/hosts/libreoffice" -B "$ROOT/build-lo" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZSOLVER_OXT_WINDOWS_DIR="$win/windows_x86_64" >/dev/null
cmake --build "$ROOT/build-lo" -j "$JOBS"
# The DLLs as packed, from the staged extension folder.
timeout -k 10 300 "$ROOT/tests/win32/wine-run.sh" "$WINE_PREFIX" "$win/zsolver_oxt_host.exe" \
  "Z:${ROOT//\//\\}\\build-lo\\oxt\\lib\\windows_x86_64"

# The suite ends its office itself; should pytest be killed first, the
# trap ends every office it started, found through their pgid files.
tmp=$(mktemp -d)
cleanup() {
  for f in "$tmp"/*/pgid; do
    [ -f "$f" ] && kill -KILL -- "-$(cat "$f")" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
# Debian's own Python: python3-uno is built for it, whatever python3 is first
# on PATH.
TMPDIR="$tmp" ZSOLVER_LO_BUILD="$ROOT/build-lo" timeout -k 30 900 \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$ROOT/tests/libreoffice"
