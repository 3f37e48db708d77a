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

# The root cuts in the revised engine's search: vpm1 is solved in some
# 5 s with the Gomory cuts and not within 20 s without them
# (docs/numerics.md, "Cutting planes at the root").
if(TARGET zsolver_instance)
  add_test(NAME revised.cuts.vpm1
    COMMAND zsolver_instance ${PROJECT_SOURCE_DIR}/tests/data mip/vpm1.mps mip 20
      --must-solve --revised)
  set(cut_labels instances)
  if(ZSOLVER_SANITIZE)
    list(APPEND cut_labels slow)
  endif()
  set_tests_properties(revised.cuts.vpm1 PROPERTIES LABELS "${cut_labels}"
    TIMEOUT 80)
endif()
