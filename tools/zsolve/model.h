// The host side of zsolve: reads a model file (MPS and LP with the
// library's readers, MathProg with GLPK's translator) and turns it into the
// problem a spreadsheet host hands to ZSolverSystem.
//
// The library knows rows (<=, =, >=), variables that are either >= 0 or free,
// integer and binary lists and an objective constant. It never turns variable
// bounds into rows, so the translation does, column by column (l, u are the
// column's bounds as the file gives them; 0 <= x < inf when it gives none):
//
//   binary (integer, l = 0, u = 1)   SetBinaryVariables; the library adds its
//                                    own 0 <= x <= 1 rows, nothing else here
//   l = 0, u = inf                   nothing (x >= 0 is the library's default)
//   l = u = v (fixed)                one bound row x = v; upper entry v, and a
//                                    lower entry v (making x free) if v != 0
//   l finite and l != 0              lower entry l (x becomes free) and a
//                                    bound row x >= l
//   l = -inf (free, or upper only)   lower entry -inf (x becomes free)
//   u finite                         upper entry u and a bound row x <= u
//
// The upper entries constrain nothing by themselves; they let the library
// refuse a column whose lower bound exceeds its upper bound (result 11) and
// cut off branches that cross a bound. Model rows come first, in file order
// (a ranged row l <= a.x <= u as a >= row then a <= row, l = u as one =
// row, free rows dropped), then the bound rows in column order.
//
// With freeVariables set (the host's "assume non-negative" switched off), a
// lower bound of 0 counts as no lower bound: those columns are free, as are
// columns that had none; every other bound is translated as above.
#ifndef ZSOLVE_MODEL_H
#define ZSOLVE_MODEL_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
// need. Row i of a is a[i * columnCount .. (i + 1) * columnCount).
struct HostModel {
  std::string name;
  unsigned rowCount = 0;
  unsigned columnCount = 0;
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> c;
  std::vector<ZSolverSetting::RelationType> relations;
  std::vector<unsigned> integerVariables;  // general integers
  std::vector<unsigned> binaryVariables;
  std::vector<std::pair<unsigned, double>> lowerBounds;  // for SetLowerBound
  std::vector<std::pair<unsigned, double>> upperBounds;  // for SetUpperBound
  double objectiveConstant = 0.0;
  std::int32_t objectiveSense = 2;  // 1 maximise, 2 minimise
  bool assumeNonNegative = true;    // false with ReadOptions::freeVariables
  std::vector<std::string> rowNames;
  std::vector<bool> boundRows;      // true: a row the translation added
  std::vector<unsigned> rowSource;  // file row, or column for a bound row
  std::vector<std::string> columnNames;
  // MathProg: what the statements before "solve;" printed (display,
  // printf), in order; all of them without a "solve;".
  std::string printedBeforeSolve;
};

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

// The relation a row's value binds with, as the library reads it: 1 (<=)
// and 3 (>=) as they are, 2 and every other value as an equality. Every
// row enters a HostModel through it, so the reports and analyses read
// only these three.
inline ZSolverSetting::RelationType bindingRelation(std::int32_t relation) {
  if (relation == ZSolverSetting::LessEqual) return ZSolverSetting::LessEqual;
  if (relation == ZSolverSetting::GreaterEqual)
    return ZSolverSetting::GreaterEqual;
  return ZSolverSetting::Equal;
}

// Appends the bound row x_j (relation) rhs for column j of m, named after
// the column.
void addBoundRow(HostModel& m, unsigned j, double rhs,
                 ZSolverSetting::RelationType relation);

// Fills the system's problem store and the objective sense and
// assumeNonNegative settings from the model, after ResetBaseModel (bounds
// only ever tighten, so a store that held another model must be emptied).
// The other settings are left as they are.
void applyModel(const HostModel& model, ZSolverSystem& system);

}  // namespace zsolve

#endif  // ZSOLVE_MODEL_H
