# Native build (Linux shared library) and the whole unit suite.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" python3 glpk-utils  # python3: the layering check; glpk-utils: glpsol, the MathProg oracle
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$JOBS"
ctest --test-dir "$ROOT/build" -j "$JOBS" --output-on-failure --timeout 600 -LE slow
