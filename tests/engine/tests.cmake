# zsolver_allocation_tests: how many allocations a linear pass, a recycled
# subproblem engine and the search make (it replaces the global allocation
# functions to count them, so it is a program of its own). Native only.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

add_executable(zsolver_allocation_tests
  ${CMAKE_CURRENT_LIST_DIR}/allocation_count.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/solve.cpp)
target_include_directories(zsolver_allocation_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(zsolver_allocation_tests PRIVATE zsolver_internal GTest::gtest_main)
gtest_discover_tests(zsolver_allocation_tests DISCOVERY_TIMEOUT 60)
