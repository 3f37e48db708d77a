#!/usr/bin/env bash
# Installs what the tests need, builds every target and runs every test:
# each step in scripts/steps/ in order. Exit status: 0 when all pass.
source "$(dirname "$0")/lib.sh"
cd "$ROOT"
status=0
for step in scripts/steps/*.sh; do
  echo "==> ${step}"
  start=$(date +%s)
  if bash "$step"; then
    echo "==> ${step}: ok ($(( $(date +%s) - start )) s)"
  else
    echo "==> ${step}: FAILED ($(( $(date +%s) - start )) s)"
    status=1
  fi
done
exit $status
