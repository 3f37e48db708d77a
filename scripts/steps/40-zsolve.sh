# The README's main-job command on the built-in example: it must build from
# scratch, exit 0 and print the three reports with the known optimum (3155).
# zsolve's own tests run with the unit suite in step 10. About 1 minute on
# 2 cores (a Release build of the library and zsolve).
source "$(dirname "$0")/../lib.sh"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
bash "$ROOT/scripts/run-example.sh" >"$out"
status=0
for expected in "Result:      Optimal: an optimal solution was found [result 1 Optimal]" \
                "Objective:   3155  (maximise)" "Sensitivity Report" "Limits Report"; do
  if ! grep -qF -- "$expected" "$out"; then
    echo "40-zsolve: missing from the example's output: $expected"
    status=1
  fi
done
[ $status -eq 0 ] || cat "$out"
exit $status
