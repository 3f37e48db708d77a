# zsolver against GLPK, lp_solve, CLP and CBC on the small generated models
# of the benchmark (zsolver_bench --quick, no timing goals): every solver
# must reach an optimum and all optima must agree. Builds the one extra
# target in the native build folder; well under a minute on two cores.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" pkg-config liblpsolve55-dev coinor-libclp-dev coinor-libcbc-dev
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$JOBS" --target zsolver_bench
"$ROOT/build/bench/zsolver_bench" --quick >/dev/null
