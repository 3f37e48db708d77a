# The public instances of tests/data (Netlib LPs and MIPLIB 3 MIPs; their
# provenance, licences and known optima are in tests/data/README.md), solved
# through zsolve's host translation; each test fails on a wrong answer
# (instance_check.cpp). The LPs, the LP relaxations of the MIPs and the MIPs
# that finish in seconds run with the unit suite; the other MIPs, which take
# up to their 120 s limit each, carry the label `slow`:
#
#   ctest --test-dir build -L instances          # all of them
#   ctest --test-dir build -L instances -LE slow # the quick ones
#
# Under the sanitizers every instance counts as slow. A data file missing
# from the tree stops the configure.
set(zsolver_instance_data ${PROJECT_SOURCE_DIR}/tests/data)
if(NOT TARGET zsolve_model)
  message(STATUS "instance tests skipped: zsolve is not built (GLPK missing)")
  return()
endif()
if(NOT EXISTS ${zsolver_instance_data}/expected.tsv)
  message(FATAL_ERROR "instance data missing: ${zsolver_instance_data}/expected.tsv")
endif()

add_executable(zsolver_instance ${CMAKE_CURRENT_LIST_DIR}/instance_check.cpp)
target_include_directories(zsolver_instance PRIVATE ${GLPK_INCLUDE_DIR})
target_link_libraries(zsolver_instance PRIVATE zsolve_model ${GLPK_LIBRARY})

# zsolver_instance_test(FILE MODE LIMIT SOLVE SLOW): SOLVE requires a solved
# instance (not only a sound one); SLOW adds the label.
function(zsolver_instance_test file mode limit solve slow)
  if(NOT EXISTS ${zsolver_instance_data}/${file})
    message(FATAL_ERROR "instance data missing: ${zsolver_instance_data}/${file}")
  endif()
  get_filename_component(stem ${file} NAME_WE)
  set(name instance.${mode}.${stem})
  set(args ${zsolver_instance_data} ${file} ${mode} ${limit})
  if(solve)
    list(APPEND args --must-solve)
  endif()
  add_test(NAME ${name} COMMAND zsolver_instance ${args})
  set(labels instances)
  if(slow OR ZSOLVER_SANITIZE)
    list(APPEND labels slow)
  endif()
  math(EXPR timeout "${limit} + 60")
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout})
endfunction()

foreach(stem afiro sc50a sc50b kb2 adlittle blend recipe share2b sc105 stocfor1
             scagr7 share1b lotfi boeing2 israel beaconfd grow7 vtpbase sc205
             brandy e226 bore3d capri forplan sctap1 bandm)
  zsolver_instance_test(lp/${stem}.mps lp 60 TRUE FALSE)
  # The same LP on the revised engine, through the flat functions, within
  # 10 s each.
  add_test(NAME instance.revised.${stem}
    COMMAND zsolver_instance ${zsolver_instance_data} lp/${stem}.mps lp 10
      --must-solve --revised)
  set_tests_properties(instance.revised.${stem} PROPERTIES LABELS instances
    TIMEOUT 10)
endforeach()

set(zsolver_mips flugpl p0033 mod008 enigma lseu gt2 rgn stein27 bell5 misc03
                 egout bell3a p0201 vpm1 vpm2)
foreach(stem ${zsolver_mips})
  zsolver_instance_test(mip/${stem}.mps relax 60 TRUE FALSE)
endforeach()

# Solved well inside the limit: flugpl in seconds, p0033 and stein27 in
# under a minute. The others are checked for soundness only: misc03 and rgn
# end inside the limit on a quiet machine, the rest at the time limit
# (docs/numerics.md).
zsolver_instance_test(mip/flugpl.mps mip 120 TRUE FALSE)
zsolver_instance_test(mip/p0033.mps mip 120 TRUE TRUE)
zsolver_instance_test(mip/stein27.mps mip 120 TRUE TRUE)
# A cost minimisation stopped by its 10 % gap (about 3,600 subproblems,
# 4 s; the exact search takes 9,515).
add_test(NAME instance.mipgap.p0033
  COMMAND zsolver_instance ${zsolver_instance_data} mip/p0033.mps mip 120
    --must-solve --gap=0.1)
set(p0033_gap_labels instances)
if(ZSOLVER_SANITIZE)
  list(APPEND p0033_gap_labels slow)
endif()
set_tests_properties(instance.mipgap.p0033 PROPERTIES
  LABELS "${p0033_gap_labels}" TIMEOUT 180)
foreach(stem ${zsolver_mips})
  if(NOT stem MATCHES "^(flugpl|p0033|stein27)$")
    zsolver_instance_test(mip/${stem}.mps mip 120 FALSE TRUE)
  endif()
endforeach()
