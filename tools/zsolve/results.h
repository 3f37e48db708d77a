// The library's result codes as every output of zsolve spells them: one
// table of enumerator names and sentences for people.
#ifndef ZSOLVE_RESULTS_H
#define ZSOLVE_RESULTS_H

#include "zsolver/ZSolverSystem.h"

namespace zsolve {

// The result's enumerator name ("Optimal") and a sentence for people.
const char* resultName(ZSolverResult result);
const char* resultWords(ZSolverResult result);

// Optimal, or optimal with the library's alternative-optimum flag.
bool isOptimal(ZSolverResult r);

}  // namespace zsolve

#endif  // ZSOLVE_RESULTS_H
