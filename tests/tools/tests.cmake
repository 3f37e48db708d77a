# zsolve: the host translation (zsolve_model) and the program itself, with
# GLPK's solvers as the oracle. Native builds with GLPK only (tools/zsolve
# defines no targets otherwise).
if(TARGET zsolve_model)
  find_package(ZLIB REQUIRED)  # the tests write a gzip-compressed model
  file(GLOB zsolve_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
  add_executable(zsolve_tests ${zsolve_test_sources})
  target_include_directories(zsolve_tests PRIVATE ${GLPK_INCLUDE_DIR})
  target_link_libraries(zsolve_tests PRIVATE zsolve_reports zsolve_model ${GLPK_LIBRARY} ZLIB::ZLIB GTest::gtest_main)
  target_compile_definitions(zsolve_tests PRIVATE
    ZSOLVE_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
    $<$<TARGET_EXISTS:zsolve>:ZSOLVE_PROGRAM="$<TARGET_FILE:zsolve>">)
  if(TARGET zsolve)
    add_dependencies(zsolve_tests zsolve)
  endif()
  gtest_discover_tests(zsolve_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endif()
