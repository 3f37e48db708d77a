# The 32-bit Windows DLL: cross-built with MinGW-w64 and tested under Wine
# (the unit suite in one Wine start, the DLL's export and import tables, a C
# host through LoadLibrary, and the cross-target results check against a
# native build made inside build-win32/native). About 2 minutes on 2 cores.
source "$(dirname "$0")/../lib.sh"
need_packages "${BASE_PACKAGES[@]}" googletest \
  g++-mingw-w64-i686 gcc-mingw-w64-i686 binutils-mingw-w64-i686 "${WINE_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build-win32" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZSOLVER_WINEPREFIX="$WINE_PREFIX" \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$ROOT/build-win32" -j "$JOBS"
ctest --test-dir "$ROOT/build-win32" -j "$JOBS" --output-on-failure --timeout 900
