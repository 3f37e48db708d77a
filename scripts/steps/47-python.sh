# The Python package as a user installs it: pip installs hosts/python from
# the tree into a fresh venv (Debian's numpy, scipy and pulp seen through
# --system-site-packages; no download: --no-build-isolation --no-index),
# the README's one-line check prints -7.0, and pytest runs tests/python
# against the installed package and the native build's library (SciPy's
# HiGHS and Debian's CBC as the oracles). About half a minute after step
# 10's build. ZSOLVER_PYTHON_SEEDS=1000 runs the long seeded sweep.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" pkg-config python3-numpy python3-scipy python3-pulp \
  python3-pytest python3-pip python3-venv python3-setuptools python3-wheel coinor-cbc glpk-utils
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$JOBS" --target zsolver
lib="$ROOT/build/src/libzsolver.so.0"
[ -f "$lib" ] || { echo "47-python: no $lib"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "47-python: $*"; exit 1; }

/usr/bin/python3 -m venv --system-site-packages "$tmp/venv" || fail "no venv"
py="$tmp/venv/bin/python"
# A copy of the package folder, so that pip's build leaves nothing in the
# tree, without what an earlier build in the tree left (setuptools would
# install a stale build/lib).
cp -r "$ROOT/hosts/python" "$tmp/src"
rm -rf "$tmp/src/build" "$tmp/src/"*.egg-info
"$py" -m pip install --quiet --no-build-isolation --no-index "$tmp/src" \
  || fail "pip could not install hosts/python"

cd "$tmp"
export ZSOLVER_LIBRARY="$lib"
where=$("$py" -c "import os, zsolver; print(os.path.dirname(zsolver.__file__))") \
  || fail "the installed package does not import"
case "$where" in "$tmp/venv/"*) ;; *) fail "zsolver imported from $where, not the venv";; esac
out=$("$py" -c "import zsolver; print(zsolver.linprog([-1, -2], A_ub=[[1, 1]], b_ub=[4], bounds=(0, 3)).fun)")
[ "$out" = "-7.0" ] || fail "the README's check printed '$out', not -7.0"

"$py" -m pytest -q -p no:cacheprovider "$ROOT/tests/python" | tee "$tmp/pytest.txt"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "pytest failed ($status)"
grep -qE '^[0-9]+ passed' "$tmp/pytest.txt" || fail "pytest ran no tests"
echo "47-python: ok"
