#!/usr/bin/env bash
# The main job: builds zsolve and solves the built-in product-mix example,
# printing its answer, sensitivity and limits reports. Arguments go to
# zsolve, so `bash scripts/run-example.sh model.mps --format json` solves a
# file instead. On a fresh Debian 12 machine it first installs what it needs
# (compiler, CMake, GLPK's readers) with apt-get.
source "$(dirname "$0")/lib.sh"
need_packages build-essential cmake libglpk-dev
build="$ROOT/build-example"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
       cmake --build "$build" -j "$JOBS" --target zsolve; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run-example: the build failed" >&2
  exit 1
fi
"$build/tools/zsolve/zsolve" "$@"
