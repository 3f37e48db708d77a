# Cross build of the 32-bit Windows library with MinGW-w64 (i686-w64-mingw32).
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
#
# Produces zsolver.dll (with libzsolver.dll.a, its import library). The C and
# C++ runtimes are linked statically, so the DLL imports only system DLLs.
# Test programs run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, in a
# private Wine prefix inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
# i686: the top-level CMakeLists adds -msse2 -mfpmath=sse for this processor.
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZSOLVER_MINGW_PREFIX i686-w64-mingw32)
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

# Results depend on exact double arithmetic: SSE2 (added by the top-level
# CMakeLists for i686), no FMA contraction. Both are also in the project's own
# options; here they hold for every target, including GoogleTest.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")
# Static libgcc and libstdc++ everywhere: neither the DLL nor the test
# programs need a MinGW runtime DLL beside them under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine runs the test programs, through tests/win32/wine-run.sh with a Wine
# prefix private to this build folder (created by the first program run).
find_program(ZSOLVER_WINE NAMES wine)
if(ZSOLVER_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()
