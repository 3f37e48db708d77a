# The 64-bit Windows DLL: cross-built with MinGW-w64 (x86_64) and tested
# under 64-bit Wine like the 32-bit one (the unit suite, the export and
# import tables, the C host, and the cross-target results check against a
# native build inside build-win64/native, and against the 32-bit DLL's
# output when step 30 has left it). About 2 minutes on 2 cores.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" googletest \
  g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 binutils-mingw-w64-x86-64 "${WINE_PACKAGES[@]}"
others=""
win32_out="$ROOT/build-win32/tests/win32/crosscheck-win32.txt"
[ -f "$win32_out" ] && others="$win32_out"
cmake -S "$ROOT" -B "$ROOT/build-win64" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZSOLVER_WINEPREFIX="$WINE_PREFIX" \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-x86_64.cmake" \
  -DZSOLVER_CROSSCHECK_OTHERS="$others" >/dev/null
cmake --build "$ROOT/build-win64" -j "$JOBS"
ctest --test-dir "$ROOT/build-win64" -j "$JOBS" --output-on-failure --timeout 900
