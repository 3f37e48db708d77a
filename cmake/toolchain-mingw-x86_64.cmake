# Cross build of the 64-bit Windows library with MinGW-w64 (x86_64-w64-mingw32).
#
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake
#
# Produces zsolver.dll (with libzsolver.dll.a, its import library). The C and
# C++ runtimes are linked statically, so the DLL imports only system DLLs.
# Test programs run under 64-bit Wine through CMAKE_CROSSCOMPILING_EMULATOR,
# in a private Wine prefix inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZSOLVER_MINGW_PREFIX x86_64-w64-mingw32)
# The compilers with the posix thread model: GoogleTest needs std::mutex,
# which the win32 thread model of GCC 12 lacks. The library starts no thread;
# libwinpthread, where the C++ runtime pulls it in, is linked statically.
find_program(CMAKE_C_COMPILER NAMES ${ZSOLVER_MINGW_PREFIX}-gcc-posix ${ZSOLVER_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZSOLVER_MINGW_PREFIX}-g++-posix ${ZSOLVER_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZSOLVER_MINGW_PREFIX}-windres)
find_program(ZSOLVER_OBJDUMP NAMES ${ZSOLVER_MINGW_PREFIX}-objdump REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${ZSOLVER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Results depend on exact double arithmetic: x86-64 computes in SSE2 by
# default; no FMA contraction, for every target, GoogleTest included.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")
# Static libgcc and libstdc++ everywhere: neither the DLL nor the test
# programs need a MinGW runtime DLL beside them under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# 64-bit Wine runs the test programs, through tests/win32/wine-run.sh with a
# Wine prefix private to this build folder (created by the first program
# run). Debian's wine64 package installs the loader as /usr/lib/wine/wine64;
# the wine command starts it for 64-bit programs too.
find_program(ZSOLVER_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(ZSOLVER_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()
