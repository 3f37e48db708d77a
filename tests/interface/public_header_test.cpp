// The public C++ header compiles on its own (it is this file's first
// include) under the project's warning flags, and its interface values and
// layouts hold on the target being built.
// clang-format off: the header stays first.
#include "zsolver/ZSolverSystem.h"
#include "zsolver/ZSolverSystem.h"  // include guard
// clang-format on

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

// Result codes and relations cross the library boundary as 32-bit values.
static_assert(sizeof(ZSolverResult) == 4, "32-bit result");
static_assert(sizeof(ZSolverSetting::RelationType) == 4, "32-bit relation");
static_assert(InProgress == 0 && Optimal == 1 && OptimalAlternative == 2 &&
                  Infeasible == 3 && Unbounded == 4 && IterationLimit == 5 &&
                  TimeLimit == 6 && SubproblemLimit == 7 && InvalidModel == 8 &&
                  Failed == 9 && OutOfMemory == 10 && BoundsConflict == 11 &&
                  BinaryBoundsConflict == 12,
              "result codes");
static_assert(ZSolverSetting::LessEqual == 1 && ZSolverSetting::Equal == 2 &&
                  ZSolverSetting::GreaterEqual == 3,
              "relations");

// The blocks are exchanged whole by address: plain, with every byte a
// declared member, padding included (so member-wise copies carry it too).
static_assert(std::is_trivially_copyable<PublicSetting>::value, "plain");
static_assert(std::is_standard_layout<PublicSetting>::value, "plain");
static_assert(std::is_trivially_copyable<NonlinearSetting>::value, "plain");
static_assert(std::is_standard_layout<NonlinearSetting>::value, "plain");
static_assert(offsetof(PublicSetting, padding4) == 4 &&
                  sizeof(PublicSetting::padding4) == 4,
              "padding 4..7");
static_assert(offsetof(PublicSetting, padding52) == 52 &&
                  sizeof(PublicSetting::padding52) == 4,
              "padding 52..55");
static_assert(offsetof(NonlinearSetting, padding9) == 9 &&
                  sizeof(NonlinearSetting::padding9) == 7,
              "padding 9..15");
static_assert(offsetof(NonlinearSetting, padding45) == 45 &&
                  sizeof(NonlinearSetting::padding45) == 3,
              "padding 45..47");
static_assert(offsetof(NonlinearSetting, padding60) == 60 &&
                  sizeof(NonlinearSetting::padding60) == 4,
              "padding 60..63");
static_assert(sizeof(PublicSetting) == 4 + 4 + 8 + 4 * 6 + 8 + 4 + 4 + 8,
              "no hidden padding in PublicSetting");
static_assert(sizeof(NonlinearSetting) ==
                  8 + 1 + 7 + 8 + 8 + 4 * 3 + 1 + 3 + 4 * 3 + 4 + 8,
              "no hidden padding in NonlinearSetting");

// SensitivityItem: three doubles in the order value, increase, decrease.
static_assert(sizeof(SensitivityItem) == 3 * sizeof(double), "three doubles");
static_assert(offsetof(SensitivityItem, value) == 0 &&
                  offsetof(SensitivityItem, allowableIncrease) == 8 &&
                  offsetof(SensitivityItem, allowableDecrease) == 16,
              "item order");
static_assert(kNoLimit == 1e30, "unlimited allowance");

// The exported class can be constructed, copied and destroyed by a host.
static_assert(std::is_default_constructible<ZSolverSystem>::value, "host");
static_assert(std::is_copy_constructible<ZSolverSystem>::value, "host");
static_assert(std::is_copy_assignable<ZSolverSystem>::value, "host");

}  // namespace
