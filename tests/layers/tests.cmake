# The one-way layers of src/: the include check passes on the tree, and
# fails on each kind of include it exists to catch, planted on the tree.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(Python3 COMPONENTS Interpreter)
endif()
if(Python3_Interpreter_FOUND)
  set(layers_check ${PROJECT_SOURCE_DIR}/scripts/check_layers.py)
  add_test(NAME Layers.OneWay
    COMMAND Python3::Interpreter ${layers_check} ${PROJECT_SOURCE_DIR}/src)
  # name | include planted in a file of src/
  set(layers_planted
    "UpwardInclude|simplex/pricing.cpp:engine/ZLinearEngine.h"
    "BackReferenceElsewhere|simplex/SimplexTableau.cpp:engine/ZLinearEngine.h"
    "BetweenSiblings|branch/BranchTree.cpp:reports/limits.h"
    "ExportedClassOutsideInterface|engine/loading.cpp:zsolver/ZSolverSystem.h"
    "CircleThroughModel|model/BaseModel.cpp:simplex/SimplexTableau.h")
  foreach(entry ${layers_planted})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 plant)
    string(REGEX REPLACE ":.*" "" plant_file "${plant}")
    add_test(NAME Layers.Fails.${name}
      COMMAND Python3::Interpreter ${layers_check} ${PROJECT_SOURCE_DIR}/src
        --plant ${plant})
    # The check must fail for the planted include's own reason.
    set_tests_properties(Layers.Fails.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "layers: ${plant_file}: includes")
  endforeach()
endif()
