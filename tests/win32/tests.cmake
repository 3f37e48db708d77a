# The 32-bit Windows library under Wine (cross builds with
# cmake/toolchain-mingw-i686.cmake):
#   win32_dll_exports  objdump: the 26 plain names, the class, system imports
#   win32_host         a C host that loads the DLL and checks conventions
#   win32_crosscheck   the same models solved here and by the native library
#                      give byte-identical output
# A native build only builds zsolver_crosscheck, the native half of the last.
set(win32_dir ${CMAKE_CURRENT_LIST_DIR})
set(win32_out ${CMAKE_BINARY_DIR}/tests/win32)

add_executable(zsolver_crosscheck ${win32_dir}/crosscheck.cpp)
target_link_libraries(zsolver_crosscheck PRIVATE zsolver)
set_target_properties(zsolver_crosscheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${win32_out})

if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  return()
endif()

# Wine finds zsolver.dll beside the programs that load it.
add_custom_command(TARGET zsolver_crosscheck POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zsolver> ${win32_out}/
  VERBATIM)

add_executable(zsolver_win32_host ${win32_dir}/host.c)
target_include_directories(zsolver_win32_host PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(zsolver_win32_host PROPERTIES
  C_STANDARD 11 C_EXTENSIONS ON RUNTIME_OUTPUT_DIRECTORY ${win32_out})
# No optimisation: the stack pointer probes around each call rely on the
# compiler popping arguments right after the call (host.c, READ_ESP).
target_compile_options(zsolver_win32_host PRIVATE -O0 -fno-omit-frame-pointer)
add_dependencies(zsolver_win32_host zsolver)
add_custom_command(TARGET zsolver_win32_host POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zsolver> ${win32_out}/
  VERBATIM)
add_test(NAME win32_host COMMAND zsolver_win32_host zsolver.dll
  WORKING_DIRECTORY ${win32_out})

add_test(NAME win32_dll_exports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:zsolver>
    -P ${win32_dir}/check_dll.cmake)

# The native half: the same program against the Linux library, built by a
# native configure of this source tree inside the build folder.
include(ExternalProject)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(native_build $(MAKE) zsolver_crosscheck)  # shares make's job slots
else()
  set(native_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target zsolver_crosscheck)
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
add_test(NAME win32_crosscheck
  COMMAND ${CMAKE_COMMAND}
    -DNATIVE=${CMAKE_BINARY_DIR}/native/tests/win32/zsolver_crosscheck
    -DWINDOWS=$<TARGET_FILE:zsolver_crosscheck>
    -DEMULATOR=${win32_emulator}
    -DOUT=${win32_out}
    -P ${win32_dir}/compare.cmake)
