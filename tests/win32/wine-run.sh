#!/bin/sh
# Runs a Windows test program under Wine: wine-run.sh PREFIX PROGRAM [ARGS...]
#
# PREFIX is a Wine prefix private to the build folder. The first program to
# run creates it; programs started meanwhile by a parallel ctest wait on the
# lock instead of creating it twice. Wine's own logging is off, and the Mono
# and Gecko installers are skipped (no test needs .NET or HTML).
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.created" ]; then
    if ! wineboot -i >/dev/null 2>&1; then
      echo "wine-run.sh: creating the Wine prefix $WINEPREFIX failed" >&2
      exit 1
    fi
    touch "$WINEPREFIX/.created"
  fi
) 9>"$WINEPREFIX/.lock"
exec wine "$@"
