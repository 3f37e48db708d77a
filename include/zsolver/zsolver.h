/* zsolver flat interface: 26 plain functions over an instance handle, for
 * hosts that cannot use the exported C++ class. This header is plain C.
 *
 * The handle is the address of a ZSolverSystem. Its public settings block
 * (64 bytes) sits at the handle and its nonlinear block (72 bytes) at the
 * handle plus 64; the layouts are those of PublicSetting and NonlinearSetting
 * in <zsolver/ZSolverSystem.h>.
 *
 * Every function accepts a null handle and then gives the fixed answer named
 * in its comment. No C++ exception ever leaves one of these functions: where
 * the class member would throw, the function gives its null-handle answer
 * instead (SetupProblem answers 10 for exhausted memory and 9 for any other
 * failure; CreateInstance answers null).
 *
 * Calling conventions (32-bit Windows): all functions are __stdcall except
 * SetObjectiveConstaint and GetOptimalValue, which are __cdecl. */
#ifndef ZSOLVER_ZSOLVER_H
#define ZSOLVER_ZSOLVER_H

#include <stdint.h>

#include "zsolver/zsolver_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes, as returned by SetupProblem, SolveNextStep, GetLastResult. */
#define ZSOLVER_IN_PROGRESS 0
#define ZSOLVER_OPTIMAL 1
#define ZSOLVER_OPTIMAL_ALTERNATIVE 2
#define ZSOLVER_INFEASIBLE 3
#define ZSOLVER_UNBOUNDED 4
#define ZSOLVER_ITERATION_LIMIT 5
#define ZSOLVER_TIME_LIMIT 6
#define ZSOLVER_SUBPROBLEM_LIMIT 7
#define ZSOLVER_INVALID_MODEL 8
#define ZSOLVER_FAILED 9
#define ZSOLVER_OUT_OF_MEMORY 10
#define ZSOLVER_BOUNDS_CONFLICT 11
#define ZSOLVER_BINARY_BOUNDS_CONFLICT 12

/* Row relations, as passed to SolverSetRelations. */
#define ZSOLVER_LESS_EQUAL 1
#define ZSOLVER_EQUAL 2
#define ZSOLVER_GREATER_EQUAL 3

/* Objective senses, for the objectiveSense field (offset 0). */
#define ZSOLVER_MAXIMIZE 1
#define ZSOLVER_MINIMIZE 2
#define ZSOLVER_TARGET_VALUE 3

typedef void* ZSolverHandle;

/* A new instance with default settings and an empty problem; null when memory
 * runs out. */
ZSOLVER_API ZSolverHandle ZSOLVER_STDCALL CreateInstance(void);
/* Destroys the instance with its engine and problem. Null: nothing. */
ZSOLVER_API void ZSOLVER_STDCALL ReleaseInstance(ZSolverHandle h);
/* The public settings block (the handle itself). Null: null. */
ZSOLVER_API void* ZSOLVER_STDCALL GetPublicSetting(ZSolverHandle h);
/* The nonlinear settings block (the handle plus 64). Null: null. */
ZSOLVER_API void* ZSOLVER_STDCALL GetNonlinearSetting(ZSolverHandle h);
/* Copies 64 bytes from source over the public block; a null source changes
 * nothing. Null handle: nothing. */
ZSOLVER_API void ZSOLVER_STDCALL SetPublicSetting(ZSolverHandle h,
                                                  const void* source);
/* Copies 72 bytes from source over the nonlinear block. Null: nothing. */
ZSOLVER_API void ZSOLVER_STDCALL SetNonlinearSetting(ZSolverHandle h,
                                                     const void* source);
/* Writes the defaults of both settings blocks; problem and engine stay.
 * Null: nothing. */
ZSOLVER_API void ZSOLVER_STDCALL SolverReset(ZSolverHandle h);

/* Problem setters. A non-null pointer replaces the array with `count` values
 * (rows * cols for A); a null pointer with count 0 empties it; a null pointer
 * with a non-zero count changes nothing. Null handle, or memory exhausted
 * while copying: nothing more happens. */
ZSOLVER_API void ZSOLVER_STDCALL SolverSetMatrixA(ZSolverHandle h,
                                                  unsigned rows, unsigned cols,
                                                  const double* data);
ZSOLVER_API void ZSOLVER_STDCALL SolverSetMatrixB(ZSolverHandle h,
                                                  unsigned count,
                                                  const double* data);
ZSOLVER_API void ZSOLVER_STDCALL SolverSetMatrixC(ZSolverHandle h,
                                                  unsigned count,
                                                  const double* data);
/* Relations as 32-bit values (ZSOLVER_LESS_EQUAL ...), not checked. */
ZSOLVER_API void ZSOLVER_STDCALL SolverSetRelations(ZSolverHandle h,
                                                    unsigned count,
                                                    const int32_t* data);
ZSOLVER_API void ZSOLVER_STDCALL SolverSetIntVariables(ZSolverHandle h,
                                                       unsigned count,
                                                       const unsigned* indices);
ZSOLVER_API void ZSOLVER_STDCALL SolverSetBinVariables(ZSolverHandle h,
                                                       unsigned count,
                                                       const unsigned* indices);
/* Bounds tighten only. Null: nothing. */
ZSOLVER_API void ZSOLVER_STDCALL SolverSetUpperBound(ZSolverHandle h,
                                                     unsigned index,
                                                     double value);
ZSOLVER_API void ZSOLVER_STDCALL SolverSetLowerBound(ZSolverHandle h,
                                                     unsigned index,
                                                     double value);
/* The constant added to the objective. C convention. Null: nothing. */
ZSOLVER_API void ZSOLVER_CDECL SetObjectiveConstaint(ZSolverHandle h,
                                                     double value);

/* Checks the problem and creates a fresh engine: 0, or 8 when refused.
 * Null: 9. Memory exhausted: 10; any other failure: 9. */
ZSOLVER_API int32_t ZSOLVER_STDCALL SetupProblem(ZSolverHandle h);
/* One step of the solve; see the result codes. Null: 9. */
ZSOLVER_API int32_t ZSOLVER_STDCALL SolveNextStep(ZSolverHandle h);
/* The last stored result; 9 without an engine. Null: 9. */
ZSOLVER_API int32_t ZSOLVER_STDCALL GetLastResult(ZSolverHandle h);
/* Copies up to count solution values into out (when not null) and returns the
 * solution's length. Null handle, no engine or no solution yet: 0, nothing
 * copied. */
ZSOLVER_API unsigned ZSOLVER_STDCALL SolverGetSolution(ZSolverHandle h,
                                                       unsigned count,
                                                       double* out);
/* The objective value of the solution, constant included. C convention.
 * Null or no solution: 0.0. */
ZSOLVER_API double ZSOLVER_CDECL GetOptimalValue(ZSolverHandle h);
/* Simplex passes of the main engine. Null: 0. */
ZSOLVER_API int32_t ZSOLVER_STDCALL GetIteration(ZSolverHandle h);
/* Branch-and-bound nodes expanded. Null: 0. */
ZSOLVER_API int32_t ZSOLVER_STDCALL GetSubproblemCount(ZSolverHandle h);
/* Passes of the subproblem being solved. Null: 0. */
ZSOLVER_API int32_t ZSOLVER_STDCALL GetSubIteration(ZSolverHandle h);
/* Seconds measured when the last step returned. Null: 0.0. */
ZSOLVER_API double ZSOLVER_STDCALL GetTotalTime(ZSolverHandle h);
/* Why a step of the current solve answered 9, in words (which claim failed
 * its check and by how much, or what stopped the step); empty until one
 * does, "no problem is set up" without an engine. Copies it, cut to
 * count - 1 bytes and ended by a zero byte, into out (when out is not null
 * and count is not 0) and returns its full length in bytes. Null: 0,
 * nothing copied. */
ZSOLVER_API unsigned ZSOLVER_STDCALL SolverGetFailureReason(ZSolverHandle h,
                                                            unsigned count,
                                                            char* out);

#ifdef __cplusplus
}
#endif

#endif /* ZSOLVER_ZSOLVER_H */
