# The differential sweeps of tests/engine on the revised engine, with their
# CI seed counts (the long sweeps run by hand with the same variable and the
# seed counts of each suite: ZSOLVER_RANDOM_LP_SEEDS, ZSOLVER_SCALED_LP_SEEDS,
# ZSOLVER_ADVERSARIAL_SEEDS).
if(NOT TARGET zsolver_native_tests)
  return()
endif()
add_test(NAME revised.sweeps COMMAND zsolver_native_tests
  "--gtest_filter=Seeds/RandomLpTest.*:ScaledLp.SeededModelsGetNoWrongClaim:ScaledLp.NamedSeedsOfTheLongSweep:Adversarial.SeededFamiliesGetNoWrongClaim")
set_tests_properties(revised.sweeps PROPERTIES
  ENVIRONMENT ZSOLVER_TEST_ENGINE=revised TIMEOUT 600)

# The root cuts in the revised engine's search: vpm1 is solved in a
# quarter of a second with the Gomory cuts and in 21 s without them
# (docs/numerics.md, "Cutting planes at the root"); the limit is 5 s.
if(TARGET zsolver_instance)
  add_test(NAME revised.cuts.vpm1
    COMMAND zsolver_instance ${PROJECT_SOURCE_DIR}/tests/data mip/vpm1.mps mip 5
      --must-solve --revised)
  set_tests_properties(revised.cuts.vpm1 PROPERTIES LABELS instances TIMEOUT 30)
endif()
