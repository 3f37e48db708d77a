#!/usr/bin/env bash
# Installs what the tests need, builds every target and runs every test:
# each step in scripts/steps/ in order. Exit status: 0 when all pass.
#
# Under CI (CI set, or ZSOLVER_TIDY=1) the build folders that no later step
# reads are emptied as soon as their step ends, so that the whole run fits
# on a small disk: only the cross-target outputs (crosscheck-*.txt) that
# the later steps compare against are kept, and the shared Wine prefix goes
# after the last step that runs Windows programs.
source "$(dirname "$0")/lib.sh"
cd "$ROOT"
tidy=""
[ -n "${CI:-}" ] && tidy=1
[ "${ZSOLVER_TIDY:-}" = 1 ] && tidy=1
[ "${ZSOLVER_TIDY:-}" = 0 ] && tidy=""

# The folders each step alone leaves behind.
declare -A done_with=(
  [20-sanitize]="build-asan" [22-threads]="build-tsan"
  [30-win32]="build-win32" [31-win64]="build-win64" [32-wasm]="build-wasm"
  [50-fuzz]="build-fuzz" [60-libreoffice]="build-lo build-lo-win64 build-wine"
)
empty_folder() {
  [ -d "$1" ] || return 0
  [ "$1" = "$WINE_PREFIX" ] && { WINEPREFIX="$1" wineserver -k 2>/dev/null || true; }
  find "$1" -mindepth 1 \( -type f -o -type l \) ! -name 'crosscheck-*.txt' -delete
  find "$1" -mindepth 1 -depth -type d -empty -delete
}
free_disk() { df -Ph "$ROOT" | awk 'NR == 2 { print $4 " free" }'; }

echo "disk: $(free_disk) at the start"
status=0
for step in scripts/steps/*.sh; do
  echo "==> ${step}"
  start=$(date +%s)
  if bash "$step"; then
    echo "==> ${step}: ok ($(( $(date +%s) - start )) s, $(free_disk))"
  else
    echo "==> ${step}: FAILED ($(( $(date +%s) - start )) s, $(free_disk))"
    status=1
  fi
  if [ -n "$tidy" ]; then
    name=$(basename "$step" .sh)
    for folder in ${done_with[$name]:-}; do empty_folder "$ROOT/$folder"; done
  fi
done
exit $status
