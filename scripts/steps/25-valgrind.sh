# valgrind --leak-check=full over the end-to-end cases of the unit suite:
# the worked examples through both faces, the solve operations, the step
# driver, the branch-and-bound search and the seeded MIP suite. (The
# time-limit case only waits for the clock, and the allocation-failure
# program replaces operator new, so both are left to the sanitizer run.)
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" valgrind
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$JOBS" --target zsolver_tests
filter='*WorkedExample*:FlatApi.*:SolveOperations.*:BranchSearch.*:StepDriver.*:RandomMip.*'
filter+=':RevisedEngine.*:BoundedSimplex.*'
filter+='-StepDriver.TimeLimitFiresInsideOneLongCall'
valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect --error-exitcode=1 -q \
  --suppressions="$ROOT/tests/valgrind.supp" \
  "$ROOT/build/tests/zsolver_tests" --gtest_filter="$filter" --gtest_brief=1
