// The host side of zsolve: reads a model file (MPS and LP with the
// library's readers, MathProg with GLPK's translator) and turns it into the
// problem a spreadsheet host hands to ZSolverSystem.
//
// The model goes to the library as it is, in its own terms
// (ZSolverLoadSparseModel): columns with bounds that bind, rows with a lower
// and an upper limit, integer and binary columns. The library translates it
// onto its engine's rows and answers in the model's terms. Rows without
// limits (an MPS file's extra N rows, MathProg's objective row) constrain
// nothing and are left out here, so the reports never list them.
//
// With freeVariables set (the host's "assume non-negative" switched off), a
// lower bound of 0 counts as no lower bound: those columns are free.
#ifndef ZSOLVE_MODEL_H
#define ZSOLVE_MODEL_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/LinearProgram.h"
#include "zsolver/ZSolverSystem.h"

namespace zsolve {

enum class ModelFormat {
  Auto,      // by extension: .mps fixed MPS; .lp CPLEX LP; .mod/.mpl/.math
             // MathProg; .fmps/.freemps free MPS (".gz" is looked through);
             // any other name is refused
  FixedMps,  // fixed-column MPS
  FreeMps,   // free MPS
  CplexLp,   // CPLEX LP
  MathProg   // GNU MathProg (model, and data section or data file)
};

struct ReadOptions {
  bool freeVariables = false;          // lower bound 0 means free (see above)
  std::vector<std::string> dataFiles;  // MathProg only: data files, read in
                                       // order (the model's own data
                                       // section is then skipped)
};

// One model as the host hands it to the library, with the names its reports
// need (every row and column has one: the file's, or R1.., C1..).
struct HostModel {
  std::string name;
  LinearProgram program;  // free rows left out, freeVariables applied
  unsigned rowCount = 0;
  unsigned columnCount = 0;
  std::vector<std::string> rowNames;
  std::vector<std::string> columnNames;
  double objectiveConstant = 0.0;
  std::int32_t objectiveSense = 2;  // 1 maximise, 2 minimise
  bool assumeNonNegative = true;    // false with ReadOptions::freeVariables
  // MathProg: what the statements before "solve;" printed (display,
  // printf), in order; all of them without a "solve;".
  std::string printedBeforeSolve;

  bool hasIntegers() const;
};

// program as zsolve solves it: rows without limits dropped, names filled
// in, and with freeVariables every lower bound of 0 made -infinity. False
// with a message when the model does not fit the library's 32-bit counts.
bool fromProgram(LinearProgram program, bool freeVariables, HostModel& out,
                 std::string& error);

// The format a path is read in under ModelFormat::Auto; Auto itself when
// the name has no extension of a known format.
ModelFormat formatFromPath(const std::string& path);

// True when path names a regular file that can be opened for reading;
// otherwise false with a message naming the path and the reason.
bool checkReadable(const std::string& path, std::string& error);

// Reads path in the format and translates it: MPS and LP with the library's
// readers (src/model/readers), MathProg with GLPK's translator, whose
// terminal output is captured, not printed. Returns false with the reader's
// message (file name and line; GLPK's own for MathProg) when the file does
// not parse, with a message of this translation (a model too large for a
// dense matrix, MathProg brackets nested more than 1000 deep), or when no
// thread with the stack the MathProg reader needs can be started; out is
// then unspecified. GLPK runs on a thread of its own for each call (its
// recursive translator gets a stack sized for the file), with its own
// environment, freed at the end.
bool readModelFile(const std::string& path, ModelFormat format, HostModel& out,
                   std::string& error,
                   const ReadOptions& options = ReadOptions());

// Runs the statements that follow "solve;" in a MathProg model (printf,
// display, ...) on the solution x, as GLPK would after its own solve
// (integer set: on an integer solution). A linear solution is loaded with
// its basis, so that a row's or column's .val, .dual and .status read what
// glpsol gives; an integer one as GLPK's integer solver leaves it (.dual
// 0, .status 0). output receives what the statements after "solve;" print
// (the model's whole output, before "solve;" too: the caller has the first
// part in HostModel::printedBeforeSolve). False with GLPK's message.
bool mathProgPostsolve(const std::string& path, const ReadOptions& options,
                       const std::vector<double>& x, bool integer,
                       std::string& output, std::string& error);

// Hands the model to the system (ZSolverLoadSparseModel, which also sets
// the objective sense) and sets assumeNonNegative for the reports. The other
// settings are left as they are. 0, or the library's refusal (8, with its
// reason in GetFailureReason; 10 out of memory).
ZSolverResult applyModel(const HostModel& model, ZSolverSystem& system);

}  // namespace zsolve

#endif  // ZSOLVE_MODEL_H
