# The part of the MinGW-w64 toolchain files that both Windows targets share;
# included by toolchain-mingw-i686.cmake and toolchain-mingw-x86_64.cmake
# after they set ZSOLVER_MINGW_PREFIX (i686-w64-mingw32, x86_64-w64-mingw32).
#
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

# Static libgcc and libstdc++ everywhere: neither the DLL nor the test
# programs need a MinGW runtime DLL beside them under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine runs the test programs, through tests/win32/wine-run.sh with the Wine
# prefix ZSOLVER_WINEPREFIX (created by the first program run): by default
# one private to this build folder; the test scripts give every Windows
# build one shared prefix, since a prefix holds over a gigabyte of Wine's
# own DLLs. The wine command starts 32-bit and 64-bit programs alike in a
# prefix made with both loaders installed (Debian's wine32 and wine64).
set(ZSOLVER_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
  "The Wine prefix the test programs run in")
find_program(ZSOLVER_WINE NAMES wine)
if(ZSOLVER_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run.sh ${ZSOLVER_WINEPREFIX})
endif()
