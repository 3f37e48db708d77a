# zsolver as a LibreOffice Calc Solver engine: builds the library and packs
# build-lo/zsolver.oxt (the extension carries its own libzsolver.so.0), then
# runs the pytest suite of tests/libreoffice against a private headless
# office. About 20 s on 2 cores (10 s to build, 10 s for
# the suite), plus the package installation on a fresh machine.
source "$(dirname "$0")/../lib.sh"
# Either LibreOffice variant will do; a headless machine gets the one
# without a desktop.
need_packages build-essential cmake "libreoffice-calc-nogui|libreoffice-calc" python3-uno \
  libreoffice-script-provider-python python3-pytest
cmake -S "$ROOT/hosts/libreoffice" -B "$ROOT/build-lo" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build-lo" -j "$JOBS"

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
