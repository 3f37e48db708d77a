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

