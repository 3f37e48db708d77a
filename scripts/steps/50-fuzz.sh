# The libFuzzer targets, built with clang, ASan and UBSan, each run for about
# a minute from its seed corpus. Any crash, leak or sanitizer report fails.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" clang-14 libclang-rt-14-dev
seconds=${ZSOLVER_FUZZ_SECONDS:-60}
build="$ROOT/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZSOLVER_SANITIZE=ON -DZSOLVER_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$JOBS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for fuzzer in "$build"/fuzz/fuzz_*; do
  name=$(basename "$fuzzer"); name=${name#fuzz_}
  mkdir -p "$work/$name"
  cp -r "$ROOT/fuzz/corpus/$name/." "$work/$name/" 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  if ! (cd "$work" && "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -max_len=1024 -print_final_stats=1 "$work/$name" >"$work/$name.log" 2>&1); then
    echo "fuzzer $name found a failure:"; tail -n 60 "$work/$name.log"; status=1
  else
    grep -E "stat::number_of_executed_units|DONE" "$work/$name.log" | tail -n 2
  fi
done
exit $status
