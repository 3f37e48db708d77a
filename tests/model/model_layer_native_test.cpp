// The model layer against GLPK: models in their own terms (binding column
// bounds of every type, ranged, free and equality rows, integer and binary
// columns) loaded through every door of the C interface (dense, sparse by
// columns, sparse by rows, and the spreadsheet interface's arrays with
// binding bounds over them), under assumeNonNegative set and clear, must
// give GLPK's status and optimal value, and a solution within the model's
// bounds and rows; and the sensitivity report in the model's terms must
// give GLPK's reduced costs, shadow prices and ranges (glp_analyze_coef,
// glp_analyze_bound) cell by cell wherever the optimal basis is unique.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/rng.h"
#include "zsolver/zsolver.h"

namespace {

// Stands for an absent limit in a Model, with the sign giving the side: a row with lower limit
// -kInf and upper limit 4 is a plain <= row. The helpers test for it with ==, so a large finite
// number is not a substitute.
constexpr double kInf = HUGE_VAL;

// One problem in its own terms: optimise cost * x + offset while each row's activity lies between
// rowLower and rowUpper and each column between colLower and colUpper. Element (i, j) of the
// matrix is a[i * cols + j]. The helpers index these vectors without checking sizes, so a must
// hold rows * cols values, cost, kind and the column limits cols values, and the row limits rows
// values.
struct Model {
  unsigned rows = 0;
  unsigned cols = 0;
  int sense = ZSOLVER_MAXIMIZE;
  double offset = 0.0;
  std::vector<double> a;  // dense, row by row
  std::vector<double> cost, colLower, colUpper, rowLower, rowUpper;
  // One entry per column: 0 continuous, 1 integer, 2 binary. A binary column still needs its
  // limits within 0..1 in colLower and colUpper, because glpkAnswer and violation take the range
  // from there.
  std::vector<int32_t> kind;
  // Binary columns count as integer too, since the test is for anything but 0.
  bool integer() const {
    for (int32_t k : kind) {
      if (k != 0) return true;
    }
    return false;
  }
};

enum class Door { Dense, Columns, Rows, Overlay };
const char* doorName(Door d) {
  switch (d) {
    case Door::Dense:
      return "dense";
    case Door::Columns:
      return "CSC";
    case Door::Rows:
      return "CSR";
    default:
      return "25 functions + binding bounds";
  }
}

// Common ground for GLPK's status codes and the library's result codes. Other is the starting
// value and stays when no verdict was reached; expectAgrees treats it as a failure on the GLPK
// side.
enum class Status { Optimal, Infeasible, Unbounded, Other };

// Result of one solve by either solver. The solution x and the raw result code come from
// libraryAnswer alone; glpkAnswer leaves x empty and result at -1. The value means something only
// with status Optimal.
struct Answer {
  Status status = Status::Other;
  double value = 0.0;
  std::vector<double> x;
  int result = -1;
};

// GLPK's answer (exact simplex for LPs, the MIP solver after it).
Answer glpkAnswer(const Model& m) {
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, m.sense == ZSOLVER_MINIMIZE ? GLP_MIN : GLP_MAX);
  // Coefficient 0 is GLPK's constant term of the objective, so the offset is part of the value
  // that is compared later.
  glp_set_obj_coef(lp, 0, m.offset);
  glp_add_rows(lp, static_cast<int>(m.rows));
  glp_add_cols(lp, static_cast<int>(m.cols));
  // GLPK wants a bound type beside the two numbers. The free case has to be tested first, or a
  // pair of infinite limits would be taken for GLP_UP. For example (-inf, 4) gives GLP_UP, (-2,
  // -2) gives GLP_FX and (-3, 4) gives GLP_DB.
  auto type = [](double lo, double up) {
    if (lo == -kInf && up == kInf) return GLP_FR;
    if (lo == -kInf) return GLP_UP;
    if (up == kInf) return GLP_LO;
    return lo == up ? GLP_FX : GLP_DB;
  };
  for (unsigned i = 0; i < m.rows; ++i) {
    // GLPK numbers rows and columns from 1, the Model from 0, hence the + 1 here and below.
    glp_set_row_bnds(lp, static_cast<int>(i) + 1,
                     type(m.rowLower[i], m.rowUpper[i]), m.rowLower[i],
                     m.rowUpper[i]);
  }
  for (unsigned j = 0; j < m.cols; ++j) {
    const int col = static_cast<int>(j) + 1;
    glp_set_obj_coef(lp, col, m.cost[j]);
    glp_set_col_bnds(lp, col, type(m.colLower[j], m.colUpper[j]), m.colLower[j],
                     m.colUpper[j]);
    // Binary columns are also marked GLP_IV. GLP_BV would set the bounds to 0..1 and so lose a
    // binary that the model fixes to 0 or 1.
    if (m.kind[j] != 0) glp_set_col_kind(lp, col, GLP_IV);
  }
  // GLPK reads these triplet arrays from index 1, so each starts with a dummy entry, and the count
  // handed over is size - 1. A matrix {5, 0} gives arrays of length 2 and a count of 1.
  std::vector<int> ia{0}, ja{0};
  std::vector<double> ar{0.0};
  for (unsigned i = 0; i < m.rows; ++i) {
    for (unsigned j = 0; j < m.cols; ++j) {
      if (m.a[i * m.cols + j] == 0.0) continue;
      ia.push_back(static_cast<int>(i) + 1);
      ja.push_back(static_cast<int>(j) + 1);
      ar.push_back(m.a[i * m.cols + j]);
    }
  }
  glp_load_matrix(lp, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(),
                  ar.data());
  glp_smcp sp;
  glp_init_smcp(&sp);
  sp.msg_lev = GLP_MSG_OFF;
  sp.presolve = GLP_OFF;
  Answer out;
  // The relaxation is solved first for integer models as well: glp_intopt without its presolver
  // starts from an optimal basis of the LP. The status read next decides, and one that is none of
  // the three tested leaves Other.
  glp_exact(lp, &sp);
  const int st = glp_get_status(lp);
  if (st == GLP_UNBND) out.status = Status::Unbounded;
  if (st == GLP_NOFEAS) out.status = Status::Infeasible;
  if (st == GLP_OPT) {
    out.status = Status::Optimal;
    out.value = glp_get_obj_val(lp);
    if (m.integer()) {
      glp_iocp ip;
      glp_init_iocp(&ip);
      ip.msg_lev = GLP_MSG_OFF;
      glp_intopt(lp, &ip);
      const int is = glp_mip_status(lp);
      // The integer verdict replaces that of the relaxation, which can be optimal while no integer
      // point exists. A search that ends with neither proof becomes Other.
      out.status = is == GLP_OPT      ? Status::Optimal
                   : is == GLP_NOFEAS ? Status::Infeasible
                                      : Status::Other;
      out.value = glp_mip_obj_val(lp);
    }
  }
  glp_delete_prob(lp);
  return out;
}

// The library's answer through one door.
Answer libraryAnswer(const Model& m, Door door, bool assumeNonNegative) {
  ZSolverHandle h = CreateInstance();
  EXPECT_NE(h, nullptr);
  ZSolverPublicSetting* s =
      static_cast<ZSolverPublicSetting*>(GetPublicSetting(h));
  s->maxIterations = 0;
  s->maxSubproblems = 0;
  s->integerTolerance = 0.0;
  // Both settings must lead to the same answer, because each door states the limits of all columns
  // explicitly.
  s->assumeNonNegative = assumeNonNegative ? 1 : 0;
  int32_t r = 0;
  if (door == Door::Dense) {
    r = ZSolverLoadDenseModel(h, m.cols, m.rows, m.sense, m.offset,
                              m.cost.data(), m.colLower.data(),
                              m.colUpper.data(), m.rowLower.data(),
                              m.rowUpper.data(), m.a.data(), m.kind.data());
  } else if (door == Door::Columns || door == Door::Rows) {
    // Both compressed formats are built by one loop: outer runs over the compressed dimension,
    // columns for CSC and rows for CSR, and inner over the other one.
    const bool byColumn = door == Door::Columns;
    const unsigned outer = byColumn ? m.cols : m.rows;
    const unsigned inner = byColumn ? m.rows : m.cols;
    std::vector<int32_t> start, index;
    std::vector<double> value;
    for (unsigned o = 0; o < outer; ++o) {
      // Recorded before the entries of line o are added, so it is the position of its first entry;
      // an empty line shares its start with the next. No closing start is added, as the total goes
      // in as a separate argument. The matrix {1, 1, 1, 3} of 2 x 2 gives by columns start {0, 2},
      // index {1, 0, 1, 0} and value {1, 1, 3, 1}.
      start.push_back(static_cast<int32_t>(value.size()));
      // Entries in falling order: the loader sorts them.
      for (unsigned k = inner; k-- > 0;) {
        // The dense matrix is row-major in both cases, so by columns k is the row and o the
        // column, and by rows the other way round.
        const double v = byColumn ? m.a[k * m.cols + o] : m.a[o * m.cols + k];
        if (v == 0.0) continue;
        index.push_back(static_cast<int32_t>(k));
        value.push_back(v);
      }
    }
    r = ZSolverLoadSparseModel(
        h, m.cols, m.rows, static_cast<uint32_t>(value.size()),
        byColumn ? ZSOLVER_MATRIX_COLUMNWISE : ZSOLVER_MATRIX_ROWWISE, m.sense,
        m.offset, m.cost.data(), m.colLower.data(), m.colUpper.data(),
        m.rowLower.data(), m.rowUpper.data(), start.data(), index.data(),
        value.data(), m.kind.data());
  } else {
    // Rows as <= rows with right-hand side 0, then every row's and
    // column's limits as binding bounds.
    const std::vector<double> b(m.rows, 0.0);
    // Relation and right-hand side are mere placeholders here: the loop over ZSolverSetRowBounds
    // states both limits of each row. The bounds come last because they refer to rows and columns
    // by index, which must exist by then.
    const std::vector<int32_t> rel(m.rows, ZSOLVER_LESS_EQUAL);
    std::vector<unsigned> integers, binaries;
    for (unsigned j = 0; j < m.cols; ++j) {
      // This door takes lists of column indexes instead of a kind per column; continuous columns
      // appear in neither list.
      if (m.kind[j] == 1) integers.push_back(j);
      if (m.kind[j] == 2) binaries.push_back(j);
    }
    SolverSetMatrixA(h, m.rows, m.cols, m.a.data());
    SolverSetMatrixB(h, m.rows, b.data());
    SolverSetMatrixC(h, m.cols, m.cost.data());
    SolverSetRelations(h, m.rows, rel.data());
    SolverSetIntVariables(h, static_cast<unsigned>(integers.size()),
                          integers.data());
    SolverSetBinVariables(h, static_cast<unsigned>(binaries.size()),
                          binaries.data());
    SetObjectiveConstaint(h, m.offset);
    // The spreadsheet calls have no argument for the direction, so it goes through the settings.
    s->objectiveSense = m.sense;
    // The first refused bound ends both loops, and its code is reported below together with the
    // name of the door.
    for (unsigned i = 0; i < m.rows && r == 0; ++i) {
      r = ZSolverSetRowBounds(h, i, m.rowLower[i], m.rowUpper[i]);
    }
    for (unsigned j = 0; j < m.cols && r == 0; ++j) {
      r = ZSolverSetColumnBounds(h, j, m.colLower[j], m.colUpper[j]);
    }
  }
  Answer out;
  // EXPECT rather than ASSERT, because an ASSERT returns without a value and does not compile in a
  // function that returns an Answer. The checks on r skip the remaining steps instead, and the
  // instance is still released at the end.
  EXPECT_EQ(r, 0) << doorName(door);
  if (r == 0) r = SetupProblem(h);
  EXPECT_EQ(r, 0) << doorName(door);
  if (r == 0) {
    // At least one step has to run, since r holds the result of SetupProblem at this point and not
    // that of a step.
    do {
      r = SolveNextStep(h);
    } while (r == ZSOLVER_IN_PROGRESS);
  }
  out.result = r;
  // With several optimal points the library may stop at another one than GLPK. Both codes
  // therefore count as Optimal, and x is later checked against the model rather than against
  // GLPK's point.
  if (r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE) {
    out.status = Status::Optimal;
    out.value = GetOptimalValue(h);
    out.x.resize(m.cols);
    EXPECT_EQ(SolverGetSolution(h, m.cols, out.x.data()), m.cols);
  } else if (r == ZSOLVER_INFEASIBLE) {
    out.status = Status::Infeasible;
  } else if (r == ZSOLVER_UNBOUNDED) {
    out.status = Status::Unbounded;
  }
  ReleaseInstance(h);
  return out;
}

// The largest violation of the model's bounds, rows and integrality by x.
double violation(const Model& m, const std::vector<double>& x) {
  double worst = 0.0;
  // Distance by which v lies outside [lo, up]: 2.5 against an upper limit of 2 gives 0.5. An
  // infinite limit needs no special case, as no finite value is beyond it.
  auto over = [&](double v, double lo, double up) {
    if (v < lo) worst = std::max(worst, lo - v);
    if (v > up) worst = std::max(worst, v - up);
  };
  for (unsigned j = 0; j < m.cols; ++j) {
    over(x[j], m.colLower[j], m.colUpper[j]);
    if (m.kind[j] != 0) {
      // Distance to the nearest whole number, so 2.75 counts as a violation of 0.25.
      worst = std::max(worst, std::fabs(x[j] - std::round(x[j])));
    }
  }
  for (unsigned i = 0; i < m.rows; ++i) {
    // Computed anew from the dense matrix, so entries that were misplaced on the way through a
    // door show up as a violated row.
    double activity = 0.0;
    for (unsigned j = 0; j < m.cols; ++j)
      activity += m.a[i * m.cols + j] * x[j];
    over(activity, m.rowLower[i], m.rowUpper[i]);
  }
  return worst;
}

// Solves the model once with GLPK and then with the library for each pair of door and
// assumeNonNegative setting, eight runs in all. A wrong status ends the comparison of this model,
// because value and solution mean nothing then; a wrong value or solution is noted and the other
// runs go on.
void expectAgrees(const Model& m, const std::string& label) {
  const Answer oracle = glpkAnswer(m);
  // A model on which GLPK reaches no verdict fails the test instead of being passed over.
  ASSERT_NE(oracle.status, Status::Other) << label;
  for (Door door : {Door::Dense, Door::Columns, Door::Rows, Door::Overlay}) {
    for (bool assume : {true, false}) {
      const std::string where = label + ", " + doorName(door) +
                                (assume ? ", x >= 0 assumed" : ", free");
      const Answer got = libraryAnswer(m, door, assume);
      // An unbounded integer model may end Infeasible or Failed in the
      // library's search; only its relaxation's verdict is compared.
      if (oracle.status == Status::Unbounded && m.integer()) continue;
      ASSERT_EQ(static_cast<int>(got.status), static_cast<int>(oracle.status))
          << where << " (result " << got.result << ")";
      if (got.status != Status::Optimal) continue;
      // The tolerance grows with the size of the value: 1e-7 around 0, and 1e-5 for an optimal
      // value of 99.
      EXPECT_NEAR(got.value, oracle.value, 1e-7 * (1 + std::fabs(oracle.value)))
          << where;
      EXPECT_LE(violation(m, got.x), 1e-7) << where;
    }
  }
}

// A model of rows x cols from a row-major matrix and the limits.
Model model(unsigned rows, unsigned cols, std::vector<double> a,
            std::vector<double> cost, std::vector<double> colLower,
            std::vector<double> colUpper, std::vector<double> rowLower,
            std::vector<double> rowUpper, int sense = ZSOLVER_MAXIMIZE,
            std::vector<int32_t> kind = {}) {
  Model m;
  m.rows = rows;
  m.cols = cols;
  m.a = std::move(a);
  m.cost = std::move(cost);
  m.colLower = std::move(colLower);
  m.colUpper = std::move(colUpper);
  m.rowLower = std::move(rowLower);
  m.rowUpper = std::move(rowUpper);
  m.sense = sense;
  // An empty kind means that all columns are continuous. The vector is filled out here because the
  // helpers read one kind per column.
  m.kind = kind.empty() ? std::vector<int32_t>(cols, 0) : std::move(kind);
  return m;
}

// GLPK's prices and ranges of an LP with a unique optimal basis (every
// basic variable strictly inside its bounds, every non-basic one with a
// reduced cost): false when the basis is not unique or not optimal.
struct GlpkRanges {
  // For each column the reduced cost, then how far its cost may rise and fall before the optimal
  // basis changes. Both are distances from the present cost, not cost values, with kInf for no
  // limit.
  std::vector<double> d, costInc, costDec;  // per column
  // For each row the shadow price, then how far the limit it rests on may rise and fall with the
  // same basis, again as distances.
  std::vector<double> pi, limInc, limDec;   // per row
  // Marks rows that rest on neither limit. Their limInc and limDec are zeros that merely keep the
  // index in step and are not compared.
  std::vector<bool> rowBasic;
  std::vector<int> colStat, rowStat;  // GLPK's numbers, as the library's
};

// GLPK's +-DBL_MAX for no limit as +-infinity.
double finiteOr(double v) {
  // A threshold instead of a test for DBL_MAX itself: anything of size 1e300 or more counts as no
  // limit, while a value such as 12.5 passes unchanged.
  if (v >= 1e300) return kInf;
  return v <= -1e300 ? -kInf : v;
}

// Solves the LP, checks that its optimal basis is unique and only then fills out, which stays
// untouched when the answer is false. The vectors are appended to, so out must come in empty. The
// offset is left out because a constant in the objective changes no price and no range.
bool glpkRanges(const Model& m, GlpkRanges& out) {
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, m.sense == ZSOLVER_MINIMIZE ? GLP_MIN : GLP_MAX);
  glp_add_rows(lp, static_cast<int>(m.rows));
  glp_add_cols(lp, static_cast<int>(m.cols));
  auto type = [](double lo, double up) {
    if (lo == -kInf && up == kInf) return GLP_FR;
    if (lo == -kInf) return GLP_UP;
    if (up == kInf) return GLP_LO;
    return lo == up ? GLP_FX : GLP_DB;
  };
  for (unsigned i = 0; i < m.rows; ++i) {
    glp_set_row_bnds(lp, static_cast<int>(i) + 1,
                     type(m.rowLower[i], m.rowUpper[i]), m.rowLower[i],
                     m.rowUpper[i]);
  }
  for (unsigned j = 0; j < m.cols; ++j) {
    glp_set_obj_coef(lp, static_cast<int>(j) + 1, m.cost[j]);
    glp_set_col_bnds(lp, static_cast<int>(j) + 1,
                     type(m.colLower[j], m.colUpper[j]), m.colLower[j],
                     m.colUpper[j]);
  }
  std::vector<int> ia{0}, ja{0};
  std::vector<double> ar{0.0};
  for (unsigned i = 0; i < m.rows; ++i) {
    for (unsigned j = 0; j < m.cols; ++j) {
      if (m.a[i * m.cols + j] == 0.0) continue;
      ia.push_back(static_cast<int>(i) + 1);
      ja.push_back(static_cast<int>(j) + 1);
      ar.push_back(m.a[i * m.cols + j]);
    }
  }
  glp_load_matrix(lp, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(),
                  ar.data());
  glp_smcp sp;
  glp_init_smcp(&sp);
  sp.msg_lev = GLP_MSG_OFF;
  glp_exact(lp, &sp);
  // The analysis routines below need a factorized basis, so a failed factorization rules the model
  // out like a missing optimum. The && keeps glp_factorize from running on a problem without an
  // optimal basis.
  bool unique = glp_get_status(lp) == GLP_OPT && glp_factorize(lp) == 0;
  const int rows = static_cast<int>(m.rows);
  // The margin of 1e-9 keeps a value that equals its limit up to rounding from passing as inside.
  // Infinite limits stay infinite with the margin added and so never fail the test.
  auto inside = [](double v, double lo, double up) {
    return v > lo + 1e-9 && v < up - 1e-9;
  };
  // Walks over rows and then columns in one numbering: with 3 rows, k = 4 is column 1. The first
  // variable that breaks the rule ends the loop.
  for (int k = 1; unique && k <= rows + static_cast<int>(m.cols); ++k) {
    const bool row = k <= rows;
    const int at = row ? k : k - rows;
    const int stat = row ? glp_get_row_stat(lp, at) : glp_get_col_stat(lp, at);
    const double v = row ? glp_get_row_prim(lp, at) : glp_get_col_prim(lp, at);
    const double d = row ? glp_get_row_dual(lp, at) : glp_get_col_dual(lp, at);
    const double lo = row ? m.rowLower[at - 1] : m.colLower[at - 1];
    const double up = row ? m.rowUpper[at - 1] : m.colUpper[at - 1];
    if (stat == GLP_BS) {
      // A basic variable sitting on a limit means a degenerate vertex, which several bases can
      // describe, each with its own prices and ranges.
      unique = inside(v, lo, up);
    } else {
      // A non-basic variable with reduced cost 0 could enter without changing the objective, so
      // another basis would be optimal too. A non-basic free variable is refused whatever its
      // reduced cost.
      unique = std::fabs(d) > 1e-9 && stat != GLP_NF;
    }
  }
  if (unique) {
    for (unsigned j = 0; j < m.cols; ++j) {
      const int col = static_cast<int>(j) + 1;
      const double d = glp_get_col_dual(lp, col);
      out.d.push_back(d);
      const int stat = glp_get_col_stat(lp, col);
      out.colStat.push_back(stat);
      if (stat == GLP_BS) {
        double coef1, value1, coef2, value2;
        int var1, var2;
        // GLPK returns the lowest and highest cost that keep the basis, and rows + col is the
        // column's number in the joint numbering. In the first small model y has cost 2 and keeps
        // its place between 0 and 9, which gives costInc 7 and costDec 2.
        glp_analyze_coef(lp, rows + col, &coef1, &var1, &value1, &coef2, &var2,
                         &value2);
        out.costInc.push_back(finiteOr(coef2) == kInf ? kInf
                                                      : coef2 - m.cost[j]);
        out.costDec.push_back(finiteOr(coef1) == -kInf ? kInf
                                                       : m.cost[j] - coef1);
      } else if (stat == GLP_NS) {
        // A fixed column cannot move, so no change of its cost affects the basis in either
        // direction.
        out.costInc.push_back(kInf);
        out.costDec.push_back(kInf);
      } else {
        // A change of cost shifts the reduced cost d by the same amount, and the basis holds until
        // d changes sign. With d = 7/3 the cost may rise without limit and fall by 7/3; with d =
        // -2 it may rise by 2 and fall without limit. This is true for both directions of
        // optimisation.
        out.costInc.push_back(d > 0 ? kInf : std::fabs(d));
        out.costDec.push_back(d > 0 ? std::fabs(d) : kInf);
      }
    }
    for (int i = 1; i <= rows; ++i) {
      out.pi.push_back(glp_get_row_dual(lp, i));
      const int stat = glp_get_row_stat(lp, i);
      out.rowStat.push_back(stat);
      out.rowBasic.push_back(stat == GLP_BS);
      if (stat == GLP_BS) {
        out.limInc.push_back(0);
        out.limDec.push_back(0);
        continue;
      }
      // The limit the row rests on. For an equality row both limits are equal, so taking the lower
      // one is right there as well.
      const double bound =
          stat == GLP_NU ? m.rowUpper[i - 1] : m.rowLower[i - 1];
      double value1, value2;
      int var1, var2;
      // Gives the lowest and highest value of that limit which keep the basis. In the first small
      // model row 1, counted from 0, rests on its limit 6 and keeps the basis from 3.5 to 8, so
      // limDec is 2.5 and limInc is 2.
      glp_analyze_bound(lp, i, &value1, &var1, &value2, &var2);
      out.limDec.push_back(finiteOr(value1) == -kInf ? kInf : bound - value1);
      out.limInc.push_back(finiteOr(value2) == kInf ? kInf : value2 - bound);
    }
  }
  glp_delete_prob(lp);
  return unique;
}

// The library's report in the model's terms through ZSolverModelSensitivity.
bool librarySensitivity(const Model& m, Door door, std::vector<double>& cols,
                        std::vector<double>& rows,
                        std::vector<int32_t>& colStat,
                        std::vector<int32_t>& rowStat) {
  ZSolverHandle h = CreateInstance();
  ZSolverPublicSetting* s =
      static_cast<ZSolverPublicSetting*>(GetPublicSetting(h));
  s->maxIterations = 0;
  int32_t r = 0;
  // Knows two ways in: the spreadsheet calls for Overlay and the dense loader for any other door.
  if (door == Door::Overlay) {
    const std::vector<double> b(m.rows, 0.0);
    const std::vector<int32_t> rel(m.rows, ZSOLVER_LESS_EQUAL);
    SolverSetMatrixA(h, m.rows, m.cols, m.a.data());
    SolverSetMatrixB(h, m.rows, b.data());
    SolverSetMatrixC(h, m.cols, m.cost.data());
    SolverSetRelations(h, m.rows, rel.data());
    s->objectiveSense = m.sense;
    for (unsigned i = 0; i < m.rows; ++i)
      ZSolverSetRowBounds(h, i, m.rowLower[i], m.rowUpper[i]);
    for (unsigned j = 0; j < m.cols; ++j)
      ZSolverSetColumnBounds(h, j, m.colLower[j], m.colUpper[j]);
  } else {
    r = ZSolverLoadDenseModel(h, m.cols, m.rows, m.sense, m.offset,
                              m.cost.data(), m.colLower.data(),
                              m.colUpper.data(), m.rowLower.data(),
                              m.rowUpper.data(), m.a.data(), m.kind.data());
  }
  if (r == 0) r = SetupProblem(h);
  while (r == ZSOLVER_IN_PROGRESS) r = SolveNextStep(h);
  uint32_t nc = 0, nr = 0;
  // Four cells per column and per row. expectSameRanges reads cells 1 to 3: for a column the
  // reduced cost, cost increase and cost decrease, for a row the price, limit increase and limit
  // decrease.
  cols.assign(4 * m.cols, 0.0);
  rows.assign(4 * m.rows, 0.0);
  const int32_t answer = ZSolverModelSensitivity(h, m.cols, cols.data(), m.rows,
                                                 rows.data(), &nc, &nr);
  // None of GLPK's status numbers is 0, so an entry that was never written cannot pass for a
  // match.
  colStat.assign(m.cols, 0);
  rowStat.assign(m.rows, 0);
  uint32_t bc = 0, br = 0;
  const int32_t basis = ZSolverModelBasis(h, m.cols, colStat.data(), m.rows,
                                          rowStat.data(), &bc, &br);
  ReleaseInstance(h);
  // Both reports must be complete as well as OK; with a lower count the zeros filled in above
  // would be compared as if they were results.
  return answer == ZSOLVER_REPORT_OK && nc == m.cols && nr == m.rows &&
         basis == ZSOLVER_REPORT_OK && bc == m.cols && br == m.rows;
}

// Compares the library's sensitivity report and basis with GLPK's. Integer models and those
// without a unique optimal basis are passed over without a failure, and compared counts the rest,
// so the caller can show how many were really checked.
void expectSameRanges(const Model& m, const std::string& label, int& compared) {
  GlpkRanges g;
  if (m.integer() || !glpkRanges(m, g)) return;
  ++compared;
  auto same = [](double a, double b) {
    // The first argument is the library's value, the second GLPK's. The library's side counts as
    // unlimited from 1e29 on, GLPK's when it is kInf, and both or neither must be so: 1e30 matches
    // kInf, while 5 against kInf is a mismatch.
    if (a >= 1e29 || b == kInf) return a >= 1e29 && b == kInf;
    return std::fabs(a - b) <= 1e-7 * (1 + std::fabs(b));
  };
  for (Door door : {Door::Dense, Door::Overlay}) {
    const std::string where = label + ", " + doorName(door);
    std::vector<double> cols, rows;
    std::vector<int32_t> colStat, rowStat;
    ASSERT_TRUE(librarySensitivity(m, door, cols, rows, colStat, rowStat))
        << where;
    for (unsigned j = 0; j < m.cols; ++j) {
      EXPECT_EQ(colStat[j], g.colStat[j])
          << where << ": status of column " << j;
    }
    for (unsigned i = 0; i < m.rows; ++i) {
      EXPECT_EQ(rowStat[i], g.rowStat[i]) << where << ": status of row " << i;
    }
    for (unsigned j = 0; j < m.cols; ++j) {
      EXPECT_PRED2(same, cols[4 * j + 1], g.d[j])
          << where << ": reduced cost of column " << j;
      EXPECT_PRED2(same, cols[4 * j + 2], g.costInc[j])
          << where << ": cost increase of column " << j;
      EXPECT_PRED2(same, cols[4 * j + 3], g.costDec[j])
          << where << ": cost decrease of column " << j;
    }
    for (unsigned i = 0; i < m.rows; ++i) {
      EXPECT_PRED2(same, rows[4 * i + 1], g.pi[i])
          << where << ": price of row " << i;
      // The price of a basic row has been compared above, but its ranges are skipped because the
      // GLPK side holds only placeholders for them.
      if (g.rowBasic[i]) continue;
      EXPECT_PRED2(same, rows[4 * i + 2], g.limInc[i])
          << where << ": limit increase of row " << i;
      EXPECT_PRED2(same, rows[4 * i + 3], g.limDec[i])
          << where << ": limit decrease of row " << i;
    }
  }
}

TEST(ModelLayer, SmallModelsAgreeWithGlpk) {
  struct Case {
    const char* name;
    Model m;
  };
  // Each case is small enough to solve by hand. In the first, x stops at its limit 2, row x + 3y
  // <= 6 then allows y = 4/3, and 3x + 2y is 26/3.
  const std::vector<Case> cases = {
      {"the C host's model: x <= 2, y >= 0.5",
       model(2, 2, {1, 1, 1, 3}, {3, 2}, {0, 0.5}, {2, kInf}, {-kInf, -kInf},
             {4, 6})},
      {"a free column that must go negative",
       model(1, 2, {1, 1}, {-1, 1}, {-kInf, 0}, {kInf, kInf}, {-kInf}, {3},
             ZSOLVER_MINIMIZE)},
      {"free columns, upper-bounded only",
       model(2, 2, {1, -1, 1, 1}, {1, 1}, {-kInf, -kInf}, {1, 5}, {-2, -kInf},
             {kInf, 4})},
      {"a fixed column at a negative value and one at 0",
       model(1, 3, {1, 1, 1}, {1, 2, 3}, {-2, 0, 0}, {-2, 0, kInf}, {-kInf},
             {5})},
      {"boxed columns with a negative lower bound",
       model(1, 2, {1, 2}, {1, 1}, {-3, -1}, {4, 2}, {-kInf}, {6},
             ZSOLVER_MINIMIZE)},
      {"a ranged row, an equality row and a free row",
       model(3, 2, {1, 1, 1, -1, 5, 7}, {2, 1}, {0, 0}, {kInf, kInf},
             {2, -1, -kInf}, {3, -1, kInf})},
      {"a ranged row with a negative range",
       model(1, 2, {1, 1}, {1, -1}, {-5, -5}, {5, 5}, {-4, -kInf}, {-1, kInf},
             ZSOLVER_MINIMIZE)},
      {"infeasible bounds against a row",
       model(1, 2, {1, 1}, {1, 1}, {2, 2}, {kInf, kInf}, {-kInf}, {3})},
      {"unbounded through a free column",
       model(1, 2, {1, -1}, {1, 0}, {-kInf, 0}, {kInf, kInf}, {-kInf}, {3},
             ZSOLVER_MINIMIZE)},
      {"an integer column boxed below zero",
       model(1, 2, {2, 3}, {1, 1}, {-3, 0}, {-1, kInf}, {-kInf}, {7.5},
             ZSOLVER_MAXIMIZE, {1, 1})},
      {"binaries with one fixed to 1 and one to 0",
       model(1, 3, {5, 7, 4}, {8, 11, 6}, {1, 0, 0}, {1, 0, 1}, {-kInf}, {14},
             ZSOLVER_MAXIMIZE, {2, 2, 2})},
      {"a degenerate vertex with boxed columns",
       model(3, 2, {1, 1, 1, -1, 1, 0}, {1, 1}, {0, -1}, {2, 2},
             {-kInf, -kInf, -kInf}, {2, 0, 1})},
  };
  int compared = 0;
  for (const Case& c : cases) {
    // An ASSERT that fails inside a helper leaves that helper only, so the sensitivity check and
    // the remaining cases still run.
    expectAgrees(c.m, c.name);
    expectSameRanges(c.m, c.name, compared);
  }
  std::printf("sensitivity compared with GLPK on %d of %zu models\n", compared,
              cases.size());
}

// Seeded random models of every bound and row type, their answers and (for
// the linear ones with a unique optimal basis) their sensitivity reports.
// ZSOLVER_MODEL_LAYER_SEEDS runs more of them than the default 150.
TEST(ModelLayer, RandomModelsAgreeWithGlpk) {
  unsigned seeds = 150;
  if (const char* env = std::getenv("ZSOLVER_MODEL_LAYER_SEEDS")) {
    // The number replaces the default rather than adding to it. Seeds run from 1 up to it, so a
    // failing seed is met again with any number at least as large.
    seeds = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
  }
  int compared = 0;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    // A new generator for each seed makes a model depend on its own seed and not on how many ran
    // before. Adding, removing or reordering draws below changes the models behind all seeds.
    testing_support::Rng rng(seed, 0x6d6f64656cull);
    Model m;
    m.rows = static_cast<unsigned>(rng.range(1, 5));
    m.cols = static_cast<unsigned>(rng.range(1, 5));
    m.sense = rng.chance(50) ? ZSOLVER_MAXIMIZE : ZSOLVER_MINIMIZE;
    m.offset = rng.range(-3, 3);
    // A zero can come from either draw, so rows and columns without entries occur and reach the
    // sparse loaders as empty lines.
    for (unsigned k = 0; k < m.rows * m.cols; ++k) {
      m.a.push_back(rng.chance(70) ? rng.range(-4, 4) : 0);
    }
    const bool mip = rng.chance(25);
    for (unsigned j = 0; j < m.cols; ++j) {
      m.cost.push_back(rng.range(-5, 5));
      // Drawn for each column even when its case uses neither. The upper value is built from the
      // lower one, so the two cannot cross.
      const double lo = rng.range(-4, 2), up = lo + rng.range(0, 5);
      int32_t kind = mip && rng.chance(60) ? (rng.chance(30) ? 2 : 1) : 0;
      double l = 0, u = kInf;
      // Integer and binary columns go straight to case 4 without a draw, which gives them two
      // finite limits.
      switch (kind == 0 ? rng.range(0, 5) : 4) {
        case 0:
          break;  // x >= 0
        case 1:
          l = -kInf;
          break;
        case 2:
          l = lo;
          break;
        case 3:
          l = -kInf;
          u = up;
          break;
        case 4:
          l = lo;
          u = up;
          break;
        default:
          l = u = lo;
          break;
      }
      // Replaces the limits from case 4 with ones taken from 0 and 1, so some binaries end up
      // fixed. If the draws give l = 1 and u = 0, the column is fixed to 0 to keep the model well
      // formed.
      if (kind == 2) {
        l = rng.chance(20) ? 1 : 0;
        u = rng.chance(20) ? 0 : 1;
        if (l > u) l = u;
      }
      m.colLower.push_back(l);
      m.colUpper.push_back(u);
      m.kind.push_back(kind);
    }
    for (unsigned i = 0; i < m.rows; ++i) {
      const double lo = rng.range(-6, 6), up = lo + rng.range(0, 6);
      double l = -kInf, u = kInf;
      // Covers the row types in turn: upper limit only, lower limit only, equality, ranged and
      // free. A ranged row whose two limits coincide is simply another equality.
      switch (rng.range(0, 4)) {
        case 0:
          u = up;
          break;
        case 1:
          l = lo;
          break;
        case 2:
          l = u = lo;
          break;
        case 3:
          l = lo;
          u = up;
          break;
        default:
          break;  // free
      }
      m.rowLower.push_back(l);
      m.rowUpper.push_back(u);
    }
    expectAgrees(m, "seed " + std::to_string(seed));
    expectSameRanges(m, "seed " + std::to_string(seed), compared);
    // Stops at the first seed with a failure, so the output shows one model and not the repeats of
    // one cause.
    if (HasFailure()) return;
  }
  std::printf("sensitivity compared with GLPK on %d of %u models\n", compared,
              seeds);
}

// Every misuse answers 8 with a reason naming the argument, and keeps the
// old problem.
TEST(ModelLayer, LoadersRefuseBadArgumentsWithAReason) {
  // Valid arguments for a model of two columns and one row. Each case below swaps in one bad
  // argument, so the reason that comes back can stem from that one alone.
  const double cost[] = {1, 1}, lo[] = {0, 0}, up[] = {1, 1};
  const double rl[] = {-kInf}, ru[] = {1};
  const double nan = std::nan("");
  // By columns these put one entry into row 0 of each column. The array value serves both as the
  // two sparse values and as the dense 1 x 2 matrix.
  const int32_t start[] = {0, 1}, index[] = {0, 0};
  const double value[] = {1, 1};
  struct Case {
    const char* reason;
    std::function<int32_t(ZSolverHandle)> call;
  };
  const double badLo[] = {0, nan}, infCost[] = {1, kInf}, crossed[] = {2, 0};
  // badIndex names row 1 of a model with one row, and badStart begins column 1 at entry 3 of 2.
  // Used as row-wise indexes, twice puts column 0 into row 0 two times.
  const int32_t badIndex[] = {0, 1}, badStart[] = {0, 3}, twice[] = {0, 0};
  const int32_t badKind[] = {0, 5};
  const double denseNan[] = {1, nan};
  const std::vector<Case> cases = {
      {"colLower[1] is NaN",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 1, 0, cost, badLo, up, rl, ru,
                                      value, nullptr);
       }},
      {"cost[1] is infinite",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 1, 0, infCost, lo, up, rl, ru,
                                      value, nullptr);
       }},
      {"colLower[0] is above colUpper[0]",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 1, 0, cost, crossed, up, rl, ru,
                                      value, nullptr);
       }},
      {"matrix[1] is NaN",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 1, 0, cost, lo, up, rl, ru,
                                      denseNan, nullptr);
       }},
      {"objectiveConstant is NaN",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 1, nan, cost, lo, up, rl, ru,
                                      value, nullptr);
       }},
      {"kind[1] is 5, not 0 (continuous), 1 (integer) or 2 (binary)",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 1, 0, cost, lo, up, rl, ru,
                                      value, badKind);
       }},
      {"sense is 3, neither 1 (maximise) nor 2 (minimise)",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 3, 0, cost, lo, up, rl, ru,
                                      value, nullptr);
       }},
      {"matrix is null",
       [&](ZSolverHandle h) {
         return ZSolverLoadDenseModel(h, 2, 1, 1, 0, cost, lo, up, rl, ru,
                                      nullptr, nullptr);
       }},
      {"index[1] is 1, past the 1 rows",
       [&](ZSolverHandle h) {
         return ZSolverLoadSparseModel(h, 2, 1, 2, ZSOLVER_MATRIX_COLUMNWISE, 1,
                                       0, cost, lo, up, rl, ru, start, badIndex,
                                       value, nullptr);
       }},
      {"start[1] is 3, outside 0..2",
       [&](ZSolverHandle h) {
         return ZSolverLoadSparseModel(h, 2, 1, 2, ZSOLVER_MATRIX_COLUMNWISE, 1,
                                       0, cost, lo, up, rl, ru, badStart, index,
                                       value, nullptr);
       }},
      {"index[1] repeats row 0 of column 0",
       [&](ZSolverHandle h) {
         return ZSolverLoadSparseModel(h, 2, 1, 2, ZSOLVER_MATRIX_ROWWISE, 1, 0,
                                       cost, lo, up, rl, ru, twice, twice,
                                       value, nullptr);
       }},
      {"format is 0, neither 1 (column-wise) nor 2 (row-wise)",
       [&](ZSolverHandle h) {
         return ZSolverLoadSparseModel(h, 2, 1, 2, 0, 1, 0, cost, lo, up, rl,
                                       ru, start, index, value, nullptr);
       }},
      {"entries is 4294967295, more than the 32-bit signed starts can count",
       [&](ZSolverHandle h) {
         // The arrays hold just two entries, so the loader has to refuse on the count alone,
         // before it reads any index or value.
         return ZSolverLoadSparseModel(
             h, 2, 1, 0xFFFFFFFFu, ZSOLVER_MATRIX_COLUMNWISE, 1, 0, cost, lo,
             up, rl, ru, start, index, value, nullptr);
       }},
      {"index is null for 2 entries",
       [&](ZSolverHandle h) {
         return ZSolverLoadSparseModel(h, 2, 1, 2, ZSOLVER_MATRIX_COLUMNWISE, 1,
                                       0, cost, lo, up, rl, ru, start, nullptr,
                                       value, nullptr);
       }},
      {"column 0: the lower bound is NaN",
       [&](ZSolverHandle h) { return ZSolverSetColumnBounds(h, 0, nan, 1); }},
      {"column 1: the upper bound is -infinity",
       [&](ZSolverHandle h) {
         // -infinity is fine as a lower bound, where it means no limit, so the reason names the
         // upper one.
         return ZSolverSetColumnBounds(h, 1, -kInf, -kInf);
       }},
      {"row 0: the lower bound is +infinity",
       [&](ZSolverHandle h) { return ZSolverSetRowBounds(h, 0, kInf, kInf); }},
      {"row 1 is past the model's 1 rows",
       [&](ZSolverHandle h) { return ZSolverSetRowBounds(h, 1, 0, 1); }},
  };
  // A new instance for each case, so no reason or model is carried over from the one before.
  for (const Case& c : cases) {
    ZSolverHandle h = CreateInstance();
    // The old problem: max x + y, x + y <= 1 with x, y in [0, 1].
    ASSERT_EQ(ZSolverLoadDenseModel(h, 2, 1, 1, 0, cost, lo, up, rl, ru, value,
                                    nullptr),
              0);
    EXPECT_EQ(c.call(h), ZSOLVER_INVALID_MODEL) << c.reason;
    char text[160];
    SolverGetFailureReason(h, sizeof text, text);
    EXPECT_STREQ(text, c.reason);
    // Solving after the refusal shows that the old model is still whole: its optimum 1 would not
    // come out with the rejected data in its place.
    ASSERT_EQ(SetupProblem(h), 0) << c.reason;
    int32_t r;
    do {
      r = SolveNextStep(h);
    } while (r == ZSOLVER_IN_PROGRESS);
    // All points with x + y = 1 between (1, 0) and (0, 1) are optimal, so either code is a right
    // answer.
    EXPECT_TRUE(r == ZSOLVER_OPTIMAL || r == ZSOLVER_OPTIMAL_ALTERNATIVE);
    EXPECT_EQ(GetOptimalValue(h), 1.0) << c.reason;
    ReleaseInstance(h);
  }
}

}  // namespace
