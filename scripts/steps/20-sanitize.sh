# The unit suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZSOLVER_SANITIZE=ON >/dev/null
cmake --build "$ROOT/build-asan" -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$ROOT/build-asan" -j "$JOBS" --output-on-failure --timeout 900 -LE slow
