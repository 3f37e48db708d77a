# Cross build of the 64-bit Windows library with MinGW-w64 (x86_64-w64-mingw32).
#
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake
#
# Produces zsolver.dll (with libzsolver.dll.a, its import library). The C and
# C++ runtimes are linked statically, so the DLL imports only system DLLs.
# Test programs run under 64-bit Wine through CMAKE_CROSSCOMPILING_EMULATOR,
# in a Wine prefix inside the build folder unless ZSOLVER_WINEPREFIX names one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZSOLVER_MINGW_PREFIX x86_64-w64-mingw32)

# Results depend on exact double arithmetic: x86-64 computes in SSE2 by
# default; no FMA contraction, for every target, GoogleTest included.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
