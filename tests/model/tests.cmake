# The model readers' native test reads every model file of the tree with
# GLPK's readers as the oracle.
if(TARGET zsolver_native_tests)
  target_compile_definitions(zsolver_native_tests PRIVATE
    ZSOLVER_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
endif()
