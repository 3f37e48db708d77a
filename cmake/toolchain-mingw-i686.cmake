# Cross build of the 32-bit Windows library with MinGW-w64 (i686-w64-mingw32).
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
#
# Produces zsolver.dll (with libzsolver.dll.a, its import library). The C and
# C++ runtimes are linked statically, so the DLL imports only system DLLs.
# Test programs run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, in a
# Wine prefix inside the build folder unless ZSOLVER_WINEPREFIX names one.
set(CMAKE_SYSTEM_NAME Windows)
# i686: the top-level CMakeLists adds -msse2 -mfpmath=sse for this processor.
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZSOLVER_MINGW_PREFIX i686-w64-mingw32)

# Results depend on exact double arithmetic: SSE2 (added by the top-level
# CMakeLists for i686), no FMA contraction. Both are also in the project's own
# options; here they hold for every target, including GoogleTest.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")

include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
