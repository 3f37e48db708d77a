# Two instances solving in two threads give the results they give one after
# the other, under ThreadSanitizer, which fails the run on any state the
# library's instances would share. Builds the native test program only;
# well under a minute of running.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZSOLVER_TSAN=ON >/dev/null
cmake --build "$ROOT/build-tsan" -j "$JOBS" --target zsolver_native_tests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
timeout 600 "$ROOT/build-tsan/tests/zsolver_native_tests" --gtest_filter='Threads.*'
