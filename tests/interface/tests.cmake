# Programs of the interface tests that cannot live in the unit binary:
#   zsolver_c_host               tests/interface/c_host.c compiled as C,
#                                linked against the shared library only
#   exports                      the shared library's dynamic symbols: the
#                                class's members and the C functions only
#   zsolver_alloc_failure_tests  the flat functions with operator new made to
#                                fail at every allocation in turn (it replaces
#                                the global allocation functions, so it is a
#                                program of its own)
# Native builds only; the 32-bit Windows library has its own host test.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

add_executable(zsolver_c_host ${CMAKE_CURRENT_LIST_DIR}/c_host.c)
set_target_properties(zsolver_c_host PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_include_directories(zsolver_c_host PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(zsolver_c_host PRIVATE zsolver)
add_test(NAME c_host COMMAND zsolver_c_host)

if(NOT APPLE)
  add_test(NAME exports
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIB=$<TARGET_FILE:zsolver>
      -DHEADER=${PROJECT_SOURCE_DIR}/include/zsolver/zsolver.h
      -DHELPERS=${PROJECT_SOURCE_DIR}/cmake/flat_functions.cmake
      -P ${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake)
endif()

add_executable(zsolver_alloc_failure_tests
  ${CMAKE_CURRENT_LIST_DIR}/alloc_failure.cpp)
target_include_directories(zsolver_alloc_failure_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(zsolver_alloc_failure_tests PRIVATE zsolver_core GTest::gtest_main)
gtest_discover_tests(zsolver_alloc_failure_tests DISCOVERY_TIMEOUT 60)
