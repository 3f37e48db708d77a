# The Windows libraries under Wine (cross builds with
# cmake/toolchain-mingw-i686.cmake or cmake/toolchain-mingw-x86_64.cmake;
# the tests are named win32_... or win64_... after the target):
#   win32_dll_exports  objdump: the C functions' plain names, the class,
#                      system imports
#   win32_host         a C host that loads the DLL and checks conventions
#   win32_crosscheck   the same models solved here and by the native library
#                      give byte-identical output (and identical to the
#                      output of the other Windows target, when
#                      ZSOLVER_CROSSCHECK_OTHERS names its file)
#   win32_example_c    examples/c_host.c (every setting through the C structs,
#                      both reports through the C functions) prints the same
#                      bytes against the DLL as against the native library
# A native build only builds zsolver_crosscheck and zsolver_example_c, the
# native halves of the last two.
set(win32_dir ${CMAKE_CURRENT_LIST_DIR})
set(win32_out ${CMAKE_BINARY_DIR}/tests/win32)

add_executable(zsolver_crosscheck ${win32_dir}/crosscheck.cpp)
target_link_libraries(zsolver_crosscheck PRIVATE zsolver)
set_target_properties(zsolver_crosscheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${win32_out})
add_executable(zsolver_example_c ${PROJECT_SOURCE_DIR}/examples/c_host.c)
target_link_libraries(zsolver_example_c PRIVATE zsolver)
set_target_properties(zsolver_example_c PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${win32_out})
if(WIN32)
  # printf as the C standard has it (two-digit exponents, correct rounding),
  # as glibc's, not msvcrt's.
  target_compile_definitions(zsolver_example_c PRIVATE __USE_MINGW_ANSI_STDIO=1)
endif()

if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(win_tag win64)
else()
  set(win_tag win32)
endif()
set(ZSOLVER_CROSSCHECK_OTHERS "" CACHE STRING
  "Outputs of the cross-target check from other targets that must match")

# Wine finds zsolver.dll beside the programs that load it.
add_custom_command(TARGET zsolver_crosscheck POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zsolver> ${win32_out}/
  VERBATIM)

add_executable(zsolver_win32_host ${win32_dir}/host.c)
target_include_directories(zsolver_win32_host PRIVATE ${PROJECT_SOURCE_DIR}/include
  ${PROJECT_BINARY_DIR}/include)
set_target_properties(zsolver_win32_host PROPERTIES
  C_STANDARD 11 C_EXTENSIONS ON RUNTIME_OUTPUT_DIRECTORY ${win32_out})
# No optimisation: the stack pointer probes around each call rely on the
# compiler popping arguments right after the call (host.c, READ_ESP).
target_compile_options(zsolver_win32_host PRIVATE -O0 -fno-omit-frame-pointer)
add_dependencies(zsolver_win32_host zsolver)
add_custom_command(TARGET zsolver_win32_host POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zsolver> ${win32_out}/
  VERBATIM)
add_test(NAME ${win_tag}_host COMMAND zsolver_win32_host zsolver.dll
  WORKING_DIRECTORY ${win32_out})

add_test(NAME ${win_tag}_dll_exports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:zsolver>
    -DHEADER=${PROJECT_SOURCE_DIR}/include/zsolver/zsolver.h
    -DHELPERS=${PROJECT_SOURCE_DIR}/cmake/flat_functions.cmake
    -P ${win32_dir}/check_dll.cmake)

# The native half: the same program against the Linux library, built by a
# native configure of this source tree inside the build folder.
include(ExternalProject)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  # shares make's job slots
  set(native_build $(MAKE) zsolver_crosscheck zsolver_example_c)
else()
  set(native_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target zsolver_crosscheck
    zsolver_example_c)
endif()
ExternalProject_Add(native_crosscheck
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  BUILD_COMMAND ${native_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  EXCLUDE_FROM_ALL OFF)
string(REPLACE ";" "|" win32_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
string(REPLACE ";" "|" crosscheck_others "${ZSOLVER_CROSSCHECK_OTHERS}")
add_test(NAME ${win_tag}_crosscheck
  COMMAND ${CMAKE_COMMAND}
    -DNATIVE=${CMAKE_BINARY_DIR}/native/tests/win32/zsolver_crosscheck
    -DWINDOWS=$<TARGET_FILE:zsolver_crosscheck>
    -DEMULATOR=${win32_emulator}
    -DOUT=${win32_out}
    -DTAG=${win_tag}
    "-DOTHERS=${crosscheck_others}"
    -P ${win32_dir}/compare.cmake)
add_test(NAME ${win_tag}_example_c
  COMMAND ${CMAKE_COMMAND}
    -DNATIVE=${CMAKE_BINARY_DIR}/native/tests/win32/zsolver_example_c
    -DWINDOWS=$<TARGET_FILE:zsolver_example_c>
    -DEMULATOR=${win32_emulator}
    -DOUT=${win32_out} -DNAME=example-c -DTAG=${win_tag}
    -P ${win32_dir}/compare.cmake)
