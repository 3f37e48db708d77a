/* zsolver flat interface: plain functions over an instance handle, for hosts
 * that cannot use the exported C++ class. This header is plain C (C99 or
 * later, or C++). docs/api.md is the reference.
 *
 * The handle is the address of a ZSolverSystem. Its public settings block
 * (64 bytes, ZSolverPublicSetting below) sits at the handle and its nonlinear
 * block (72 bytes, ZSolverNonlinearSetting) at the handle plus 64; the
 * layouts are those of PublicSetting and NonlinearSetting in
 * <zsolver/ZSolverSystem.h>. A host reads and writes the blocks in place:
 *
 *   ZSolverPublicSetting* s = GetPublicSetting(h);
 *   s->maxIterations = 0;
 *
 * (C++ needs a cast from the void pointer: static_cast<ZSolverPublicSetting*>.)
 *
 * Every function accepts a null handle and then gives the fixed answer named
 * in its comment. No C++ exception ever leaves one of these functions: where
 * the class member would throw, the function gives its null-handle answer
 * instead (SetupProblem answers 10 for exhausted memory and 9 for any other
 * failure; CreateInstance answers null). Calls on one instance must not
 * overlap; one that finds another running (from another thread) is refused
 * without touching the instance: it gives its null-handle answer (9 for
 * the calls with a result, which SolverGetFailureReason then explains).
 *
 * Calling conventions (32-bit Windows): all functions are __stdcall except
 * SetObjectiveConstaint and GetOptimalValue, which are __cdecl. */
#ifndef ZSOLVER_ZSOLVER_H
#define ZSOLVER_ZSOLVER_H

#include <stddef.h>
#include <stdint.h>

#include "zsolver/version.h"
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

/* Compile-time layout checks that work in C99, C11 and C++. */
#if defined(__cplusplus)
#define ZSOLVER_LAYOUT_CHECK(cond, name) static_assert(cond, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZSOLVER_LAYOUT_CHECK(cond, name) _Static_assert(cond, #name)
#else
#define ZSOLVER_LAYOUT_CHECK(cond, name) \
  typedef char zsolver_layout_##name[(cond) ? 1 : -1]
#endif
#define ZSOLVER_OFFSET_CHECK(type, field, offset)         \
  ZSOLVER_LAYOUT_CHECK(offsetof(type, field) == (offset), \
                       type##_##field##_at_##offset)

/* The public settings block: the options the solver acts on. 64 bytes at the
 * handle, little-endian. The number before each field is its byte offset,
 * the value after "default" what CreateInstance and SolverReset write.
 * Padding is part of the block: SetPublicSetting copies it like the rest,
 * and a new instance has it 0. The engine reads the fields live, so a change
 * between two steps applies from the next step. */
typedef struct ZSolverPublicSetting {
  /*  0 */ int32_t objectiveSense;    /* default 1 (ZSOLVER_MAXIMIZE); 2
                                         minimise, 3 reach targetValue */
  /*  4 */ uint8_t padding4[4];       /* default 0 */
  /*  8 */ double targetValue;        /* default 0.0: with ZSOLVER_TARGET_VALUE,
                                         the objective (constant included) to
                                         reach */
  /* 16 */ int32_t method;            /* default 2: the linear method; another
                                         value is refused by SetupProblem (8)
                                         unless acceptAnyMethod is set */
  /* 20 */ int32_t variableCount;     /* default 0; written by SetupProblem */
  /* 24 */ int32_t maxIterations;     /* default 100; 0: no limit (result 5) */
  /* 28 */ int32_t reserved28;        /* default 0; never read */
  /* 32 */ int32_t maxSubproblems;    /* default 8000; 0: no limit (result 7) */
  /* 36 */ int32_t maxTimeSeconds;    /* default 0: no limit; whole seconds
                                         (result 6) */
  /* 40 */ double reserved40;         /* default 0.000001; never read */
  /* 48 */ uint8_t ignoreIntegers;    /* default 0; non-zero: solve the linear
                                         relaxation only */
  /* 49 */ uint8_t reserved49;        /* default 1; never read */
  /* 50 */ uint8_t stepEachPass;      /* default 0; non-zero: SolveNextStep
                                         returns after every pass, 0 while
                                         the solve goes on */
  /* 51 */ uint8_t assumeNonNegative; /* default 1; non-zero: a variable
                                         without a lower bound stays >= 0;
                                         0: such variables are free */
  /* 52 */ uint8_t padding52[4];      /* default 0 */
  /* 56 */ double integerTolerance;   /* default 0.01: the relative gap
                                         between bound and incumbent that
                                         ends an integer search */
} ZSolverPublicSetting;

/* The nonlinear settings block: 72 bytes at the handle plus 64. The library
 * keeps these options for its host; it reads only acceptAnyMethod. */
typedef struct ZSolverNonlinearSetting {
  /*  0 */ double option0;          /* default 0.0001 */
  /*  8 */ uint8_t option8;         /* default 1 */
  /*  9 */ uint8_t padding9[7];     /* default 0 */
  /* 16 */ double option16;         /* default 0.0 */
  /* 24 */ double option24;         /* default 100.0 */
  /* 32 */ int32_t option32;        /* default 1 */
  /* 36 */ int32_t option36;        /* default 1 */
  /* 40 */ int32_t option40;        /* default 1 */
  /* 44 */ uint8_t option44;        /* default 0 */
  /* 45 */ uint8_t padding45[3];    /* default 0 */
  /* 48 */ int32_t acceptAnyMethod; /* default 0; non-zero: SetupProblem
                                       accepts any method */
  /* 52 */ int32_t option52;        /* default 0 */
  /* 56 */ int32_t option56;        /* default 30 */
  /* 60 */ uint8_t padding60[4];    /* default 0 */
  /* 64 */ double option64;         /* default 0.075 */
} ZSolverNonlinearSetting;

ZSOLVER_LAYOUT_CHECK(sizeof(ZSolverPublicSetting) == 64, public_block_size);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, objectiveSense, 0);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, targetValue, 8);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, method, 16);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, variableCount, 20);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, maxIterations, 24);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, reserved28, 28);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, maxSubproblems, 32);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, maxTimeSeconds, 36);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, reserved40, 40);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, ignoreIntegers, 48);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, reserved49, 49);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, stepEachPass, 50);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, assumeNonNegative, 51);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, padding52, 52);
ZSOLVER_OFFSET_CHECK(ZSolverPublicSetting, integerTolerance, 56);

ZSOLVER_LAYOUT_CHECK(sizeof(ZSolverNonlinearSetting) == 72,
                     nonlinear_block_size);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option0, 0);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option8, 8);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, padding9, 9);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option16, 16);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option24, 24);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option32, 32);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option36, 36);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option40, 40);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option44, 44);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, padding45, 45);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, acceptAnyMethod, 48);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option52, 52);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option56, 56);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, padding60, 60);
ZSOLVER_OFFSET_CHECK(ZSolverNonlinearSetting, option64, 64);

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

/* --- The model in its own terms. Bounds that bind, on top of the problem
 * the functions above set: lower <= x[column] <= upper, and
 * lower <= A[row] . x <= upper; -HUGE_VAL and +HUGE_VAL stand for no limit.
 * (SolverSetUpperBound and SolverSetLowerBound only give the engine bound
 * entries, which never limit the solution by themselves.) SetupProblem
 * writes them onto the engine's contract once: a column shifted onto
 * x' >= 0 by its lower bound (reflected by its upper one when it has no
 * lower), a finite upper bound as a bound row, a ranged row as a >= and a
 * <= row, a row without limits left out; the solution, the incumbent and
 * the limits report come back in the model's columns. A column's
 * binding bounds replace its domain (x >= 0 under assumeNonNegative) and
 * the bound entries given for it; a row's replace its relation and
 * right-hand side. A later call for the same column or row replaces the
 * earlier one; SolverSetMatrixA and the other setters above keep them
 * (an index that no longer exists at SetupProblem is refused there, 8).
 * Each answers 0, or 8 with a reason (SolverGetFailureReason) and nothing
 * changed: a NaN, a lower limit of +infinity or an upper one of -infinity,
 * lower above upper, or an index past the columns (C's length, or A's
 * columns before C is set) or the rows as set now. Memory exhausted: 10.
 * Another call running on the instance: 9. Null: 9. */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverSetColumnBounds(ZSolverHandle h,
                                                           uint32_t column,
                                                           double lower,
                                                           double upper);
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverSetRowBounds(ZSolverHandle h,
                                                        uint32_t row,
                                                        double lower,
                                                        double upper);

/* A whole model at once, in its own terms, replacing the problem the
 * functions above set (their arrays are emptied, as by a reset of the
 * problem, binding bounds included; a later call of one of the array or
 * bound-entry setters above drops the loaded model again):
 *
 *   optimise  sense (c . x) + offset
 *   subject to rowLower[i] <= A[i] . x <= rowUpper[i]
 *              colLower[j] <= x[j] <= colUpper[j]
 *              x[j] integral where kind[j] is 1 (integer) or 2 (binary)
 *
 * sense is ZSOLVER_MAXIMIZE or ZSOLVER_MINIMIZE and is written into the
 * public block's objectiveSense (a host may then set a target value there).
 * -HUGE_VAL and +HUGE_VAL stand for no limit. A null array stands for its
 * default: cost 0, colLower 0, colUpper +infinity, rowLower -infinity,
 * rowUpper +infinity, kind 0 (continuous). A binary column's bounds are cut
 * to [0, 1]. The model is checked at the call and translated onto the
 * engine's rows at SetupProblem; its bounds bind whatever assumeNonNegative
 * says. ZSolverSetColumnBounds and ZSolverSetRowBounds change it in place.
 *
 * Each answers 0, or 8 with a reason naming the argument
 * (SolverGetFailureReason) and the old problem kept: a NaN anywhere, an
 * infinite cost, coefficient or offset, a lower limit of +infinity or an
 * upper one of -infinity, a lower limit above its upper, a kind outside
 * 0..2, a sense or format of no meaning, a count that does not fit (more
 * than 2^31 - 1 columns, rows or entries; a dense rows x columns beyond
 * 2^32 - 1), a null array that has values to give, a start that is not
 * 0 first or decreases or runs past `entries`, an index past the rows
 * (column-wise) or columns (row-wise), a position given twice. Zeros are
 * dropped. Memory exhausted: 10. Null: 9. */
#define ZSOLVER_MATRIX_COLUMNWISE 1 /* compressed sparse columns (CSC) */
#define ZSOLVER_MATRIX_ROWWISE 2    /* compressed sparse rows (CSR) */
/* The matrix dense, rows x columns values, row by row. */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverLoadDenseModel(
    ZSolverHandle h, uint32_t columns, uint32_t rows, int32_t sense,
    double offset, const double* cost, const double* colLower,
    const double* colUpper, const double* rowLower, const double* rowUpper,
    const double* matrix, const int32_t* kind);
/* The matrix sparse, as HiGHS's passLp takes it: for format
 * ZSOLVER_MATRIX_COLUMNWISE, column j's entries are index[k] (its rows)
 * and value[k] for k from start[j] up to start[j + 1] (the last column up
 * to `entries`); start has `columns` values. ZSOLVER_MATRIX_ROWWISE is the
 * same by rows (start has `rows` values, index holds columns). Entries may
 * come in any order within a column or row. */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverLoadSparseModel(
    ZSolverHandle h, uint32_t columns, uint32_t rows, uint32_t entries,
    int32_t format, int32_t sense, double offset, const double* cost,
    const double* colLower, const double* colUpper, const double* rowLower,
    const double* rowUpper, const int32_t* start, const int32_t* index,
    const double* value, const int32_t* kind);

/* A model file in place of the problem, loaded as ZSolverLoadSparseModel
 * loads one (the sense into objectiveSense, the constant as the offset).
 * The format is the name's, case ignored: ".mps" MPS, fixed layout or,
 * where that fails, free; ".fmps" or ".freemps" free MPS; ".lp" CPLEX LP;
 * any of them ending ".gz" is decompressed (gzip). The path is opened for
 * reading only, as given: no shell, nothing expanded. Answers 0, or 8 with
 * the reason (SolverGetFailureReason: "FILE:LINE: what is wrong" when the
 * file does not parse, "FILE: why" when it cannot be read, is no valid
 * gzip or has a name of no known format) and the old problem kept.
 * Memory exhausted: 10. Null handle, or another call running on the
 * instance: 9. */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverReadModel(ZSolverHandle h,
                                                     const char* path);
/* The same for a model held in memory, text ending in a zero byte; format
 * is "mps" (either layout), "fixed-mps", "free-mps" or "lp". Messages name
 * the text "model" ("model:3: ..."). */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverReadModelFromString(
    ZSolverHandle h, const char* text, const char* format);

/* Checks the problem and creates a fresh engine: 0, or 8 when refused
 * (also while an array setter above failed to copy its array, memory
 * exhausted, and that array has not been set again since: the array set
 * before it would be solved otherwise). Null: 9. Memory exhausted: 10; any
 * other failure: 9. */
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
/* Why the last call answered 8, when it did; otherwise why a step of the
 * current solve answered 9, in words (which claim failed its check and by
 * how much, or what stopped the step); empty until one does, "no problem is
 * set up" without an engine. Copies it, cut to
 * count - 1 bytes and ended by a zero byte, into out (when out is not null
 * and count is not 0) and returns its full length in bytes. Null: 0,
 * nothing copied. */
ZSOLVER_API unsigned ZSOLVER_STDCALL SolverGetFailureReason(ZSolverHandle h,
                                                            unsigned count,
                                                            char* out);

/* --- Reports and version. Every function of this block accepts a null
 * handle, writes every count it is given a pointer to (0 unless it answers
 * ZSOLVER_REPORT_OK) and lets no exception out. */

/* Answers of the report functions. */
#define ZSOLVER_REPORT_OK 0
#define ZSOLVER_REPORT_NO_RESULT 1 /* the engine holds no solution yet */
#define ZSOLVER_REPORT_FAILED 2    /* null handle, or a failure inside */
/* The last result is not an optimum (1 or 2): no engine, a solve not ended
 * or stopped at a limit, or one that ended infeasible, unbounded or failed.
 * SolverGetFailureReason says which ("no optimum: the last result is 3
 * (infeasible: ...)"). */
#define ZSOLVER_REPORT_NO_OPTIMUM 3

/* Unlimited allowance in the sensitivity report. */
#define ZSOLVER_NO_LIMIT 1e30

/* The sensitivity report: one item of three doubles (value, allowable
 * increase, allowable decrease) per variable (reduced cost; objective
 * coefficient's range) and per tableau row (shadow price; right-hand side's
 * range), written item after item; ZSOLVER_NO_LIMIT is an unlimited
 * allowance. Copies the first min(varCapacity, *varCount) variable items into
 * vars and the first min(rowCapacity, *rowCount) row items into rows (a null
 * buffer takes nothing) and writes both full item counts. Call it once with
 * capacities 0 for the counts, then with buffers of 3 * count doubles.
 * Unless the last result is an optimum: ZSOLVER_REPORT_NO_OPTIMUM. Null
 * handle or a failure: ZSOLVER_REPORT_FAILED. */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverSensitivityReport(
    ZSolverHandle h, uint32_t varCapacity, double* vars, uint32_t rowCapacity,
    double* rows, uint32_t* varCount, uint32_t* rowCount);

/* The limits report: one item of four doubles (lower limit, upper limit,
 * objective at the lower limit, objective at the upper limit) per variable;
 * an unlimited direction is -DBL_MAX or +DBL_MAX. Copies the first
 * min(capacity, *count) items into out and writes the full item count.
 * With a loaded model or binding bounds, per model column and within each
 * column's domain (bounds honoured, integers' limits at integers, binaries'
 * within [0, 1]). Unless the last result is an optimum:
 * ZSOLVER_REPORT_NO_OPTIMUM. Null handle or any other failure:
 * ZSOLVER_REPORT_FAILED. */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverLimitsReport(ZSolverHandle h,
                                                        uint32_t capacity,
                                                        double* out,
                                                        uint32_t* count);

/* Fills a settings block with what CreateInstance and SolverReset write
 * (padding zero), for a host that builds a block of its own before
 * SetPublicSetting or SetNonlinearSetting. Null: nothing. */
ZSOLVER_API void ZSOLVER_STDCALL
ZSolverDefaultPublicSetting(ZSolverPublicSetting* block);
ZSOLVER_API void ZSOLVER_STDCALL
ZSolverDefaultNonlinearSetting(ZSolverNonlinearSetting* block);
/* A result code in words, for a host to show: "optimal: an optimal
 * solution was found", ...; "unknown result" for a value outside 0..12.
 * Static text, never null. */
ZSOLVER_API const char* ZSOLVER_STDCALL ZSolverResultText(int32_t result);

/* --- Answers in the model's terms: one entry per column and per row of the
 * model (the rows of a loaded model, or the rows the functions of the
 * spreadsheet interface set), whatever rows and columns the engine worked
 * on (bound rows, the two rows of a binary, a ranged row's two sides, a
 * shifted or reflected column). Both copy the first min(capacity, count)
 * items into a buffer that is not null and write both full counts; a null
 * handle answers ZSOLVER_REPORT_FAILED, and so does a call while another
 * runs on the instance. */
/* The values of the columns (one double each) and the activities A[i] . x
 * of the rows (one double each) of the current solution. Before the engine
 * holds one: ZSOLVER_REPORT_NO_RESULT. */
ZSOLVER_API int32_t ZSOLVER_STDCALL
ZSolverModelValues(ZSolverHandle h, uint32_t columnCapacity, double* columns,
                   uint32_t rowCapacity, double* rows, uint32_t* columnCount,
                   uint32_t* rowCount);
/* The sensitivity report in the model's terms, four doubles per item:
 * per column its value, reduced cost (c[j] - y . A[., j], the model's sign
 * for either sense: the rate at which the objective changes as the column
 * moves from its bound), and how far its objective coefficient may rise and
 * fall with the basis optimal; per row its activity, shadow price (the rate
 * of the objective per unit of its binding limit; 0 when none binds), and
 * how far that limit may rise and fall with the basis feasible.
 * ZSOLVER_NO_LIMIT: without limit. A column held at a bound (a bound or
 * binary row binds with a price) may move its coefficient without limit in
 * the direction that keeps it there; a fixed column's coefficient may move
 * without limit either way. A row the tableau held negated (a negative
 * right-hand side) is given as written. A ranged row is one item (the
 * binding side's ranges, the other limit left out, as GLPK ranges an
 * active bound). An allowance beyond 1e9 times the size of what
 * it ranges (a ratio over rounding noise) is shown as unlimited. Unless the
 * last result is an optimum:
 * ZSOLVER_REPORT_NO_OPTIMUM. For an integer model (integers not ignored)
 * the report is that of the model with every integer and binary column
 * held at its value, solved again (those columns' costs then move without
 * limit); the root relaxation's if that solve does not end optimal. */
ZSOLVER_API int32_t ZSOLVER_STDCALL
ZSolverModelSensitivity(ZSolverHandle h, uint32_t columnCapacity,
                        double* columns, uint32_t rowCapacity, double* rows,
                        uint32_t* columnCount, uint32_t* rowCount);

/* The basis status of every model column and row at the optimum, one
 * int32 each, numbered as GLPK numbers them: ZSOLVER_BASIS_BASIC, _LOWER
 * (non-basic at its lower bound or limit), _UPPER, _FREE (a free column,
 * non-basic at 0), _FIXED (equal bounds, an equality row). A row without
 * limits is basic. Copies and counts as the functions above. Unless the
 * last result is an optimum: ZSOLVER_REPORT_NO_OPTIMUM. For an integer
 * model, the root relaxation's basis. */
#define ZSOLVER_BASIS_BASIC 1
#define ZSOLVER_BASIS_LOWER 2
#define ZSOLVER_BASIS_UPPER 3
#define ZSOLVER_BASIS_FREE 4
#define ZSOLVER_BASIS_FIXED 5
ZSOLVER_API int32_t ZSOLVER_STDCALL
ZSolverModelBasis(ZSolverHandle h, uint32_t columnCapacity, int32_t* columns,
                  uint32_t rowCapacity, int32_t* rows, uint32_t* columnCount,
                  uint32_t* rowCount);

/* Whether the optimum at hand is the only one: the status a host shows
 * instead of result 2 (which only says that a non-basic column of the
 * final tableau has a zero reduced cost, often an artificial column or the
 * idle half of a free column). Settled by two solves on the optimal face
 * (columns with a reduced cost and rows with a price held where they are,
 * a fixed generic objective maximised and minimised over the rest).
 * SolverGetFailureReason then says in words what was checked. Not checked
 * for an integer model or a target value. Null: not checked. */
#define ZSOLVER_OPTIMUM_NOT_CHECKED 0
#define ZSOLVER_OPTIMUM_UNIQUE 1
#define ZSOLVER_OPTIMUM_NOT_UNIQUE 2
#define ZSOLVER_OPTIMUM_NONE 3 /* the last result is not an optimum */
ZSOLVER_API int32_t ZSOLVER_STDCALL ZSolverOptimumStatus(ZSolverHandle h);

/* The version of the library that is running, as "MAJOR.MINOR.PATCH"; writes
 * the three numbers through the pointers that are not null. Compare with
 * ZSOLVER_VERSION_MAJOR of the header a host was built with. */
ZSOLVER_API const char* ZSOLVER_STDCALL ZSolverVersion(int32_t* major,
                                                       int32_t* minor,
                                                       int32_t* patch);
/* The integer search, read-only (nothing here changes the solve); readable
 * between steps and after any result. Values are the host's objective, sign
 * restored and constant added, like GetOptimalValue. Outside a search there
 * is no incumbent and the bound is the current solution's objective value.
 * All __stdcall. */
/* 1 when the search has found an integer solution, else 0. Null: 0. */
ZSOLVER_API int32_t ZSOLVER_STDCALL HasIncumbent(ZSolverHandle h);
/* The incumbent's objective value. Null or no incumbent: 0.0. */
ZSOLVER_API double ZSOLVER_STDCALL GetIncumbentValue(ZSolverHandle h);
/* Copies up to count incumbent values into out (when not null) and returns
 * the incumbent's length. Null or no incumbent: 0, nothing copied. */
ZSOLVER_API unsigned ZSOLVER_STDCALL SolverGetIncumbent(ZSolverHandle h,
                                                        unsigned count,
                                                        double* out);
/* The best objective an integer solution can still reach (upper bound when
 * maximising, lower when minimising), never worse than the incumbent;
 * -infinity (maximising) or +infinity (minimising) once a search has ended
 * without one or a linear program ended infeasible. Null, no engine or no
 * solution yet: 0.0. */
ZSOLVER_API double ZSOLVER_STDCALL GetBestBound(ZSolverHandle h);
/* (bound - incumbent) / |bound| on the maximised objective without the
 * constant, the ratio the
 * search's gap test compares with integerTolerance; 0 once proven optimal.
 * Null or no incumbent: +infinity. */
ZSOLVER_API double ZSOLVER_STDCALL GetRelativeGap(ZSolverHandle h);
/* Subproblems waiting in the search's queue. Null: 0. */
ZSOLVER_API int32_t ZSOLVER_STDCALL GetOpenNodeCount(ZSolverHandle h);

/* --- The engine: the dense two-phase tableau (the default) or the revised
 * simplex method on a factorized basis. */
#define ZSOLVER_ENGINE_TABLEAU 0
#define ZSOLVER_ENGINE_REVISED 1
/* Records the engine for the next SetupProblem and returns 0 when engine is
 * one of the two values above; returns 8 and changes nothing for any other
 * value. Null: 8. */
ZSOLVER_API int32_t ZSOLVER_STDCALL SolverSetEngine(ZSolverHandle h,
                                                    int32_t engine);
/* The engine recorded for the next SetupProblem. Null: 0. */
ZSOLVER_API int32_t ZSOLVER_STDCALL SolverGetEngine(ZSolverHandle h);

#ifdef __cplusplus
}
#endif

#endif /* ZSOLVER_ZSOLVER_H */
