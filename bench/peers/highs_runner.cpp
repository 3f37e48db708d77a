// HiGHS through its C interface (built only when CMake finds HiGHS): the
// model passed whole by columns, output off, both MIP gaps 0.
#include "solvers.h"

#ifdef ZSOLVER_BENCH_HAVE_HIGHS
#include "interfaces/highs_c_api.h"

namespace bench {
namespace {

Outcome runHighs(const Model& m) {
  // The index arrays are copied to HighsInt, which may be 32 or 64 bits wide depending on the
  // HiGHS build.
  std::vector<HighsInt> start(m.columnStart.begin(), m.columnStart.end());
  std::vector<HighsInt> index(m.rowIndex.begin(), m.rowIndex.end());
  std::vector<HighsInt> integrality(m.cols, 0);
  // A 1 marks an integer column and 0 a continuous one. Binaries get the same mark and become 0-1
  // through their upper bound below.
  for (unsigned j : m.integers) integrality[j] = 1;
  for (unsigned j : m.binaries) integrality[j] = 1;
  Outcome out;
  const auto t0 = Clock::now();
  void* highs = Highs_create();
  Highs_setBoolOptionValue(highs, "output_flag", 0);
  Highs_setDoubleOptionValue(highs, "mip_rel_gap", 0.0);
  Highs_setDoubleOptionValue(highs, "mip_abs_gap", 0.0);
  // Infinity is asked of the instance, so the bounds can only be filled after Highs_create. That
  // puts their construction inside the total time, but not inside the solve time.
  const double inf = Highs_getInfinity(highs);
  std::vector<double> colLower(m.cols, 0.0), colUpper(m.cols, inf);
  for (unsigned j : m.binaries) colUpper[j] = 1.0;
  std::vector<double> rowLower(m.rows), rowUpper(m.rows);
  for (unsigned i = 0; i < m.rows; ++i) {
    // With b = 8, LessEqual gives the range [-inf, 8], GreaterEqual [8, inf] and Equal [8, 8].
    rowLower[i] = m.relations[i] == LessEqual ? -inf : m.b[i];
    rowUpper[i] = m.relations[i] == GreaterEqual ? inf : m.b[i];
  }
  const HighsInt nz = static_cast<HighsInt>(index.size());
  const HighsInt sense = m.maximize ? -1 : 1;
  if (m.isMip()) {
    // The 1 after nz says that the matrix is stored by columns, and the 0.0 after sense is the
    // objective's constant term. Both branches take the same arguments except for integrality.
    Highs_passMip(highs, m.cols, m.rows, nz, 1, sense, 0.0, m.c.data(),
                  colLower.data(), colUpper.data(), rowLower.data(),
                  rowUpper.data(), start.data(), index.data(), m.value.data(),
                  integrality.data());
  } else {
    Highs_passLp(highs, m.cols, m.rows, nz, 1, sense, 0.0, m.c.data(),
                 colLower.data(), colUpper.data(), rowLower.data(),
                 rowUpper.data(), start.data(), index.data(), m.value.data());
  }
  const auto t1 = Clock::now();
  Highs_run(highs);
  const auto t2 = Clock::now();
  out.totalSeconds = seconds(t0, t2);
  out.solveSeconds = seconds(t1, t2);
  const HighsInt status = Highs_getModelStatus(highs);
  // Only a proven optimum counts; a run stopped for another reason is reported with its status
  // number.
  if (status == kHighsModelStatusOptimal) {
    out.ok = true;
    out.x.resize(m.cols);
    // The duals and row values are received only because the call fills them along with x; they
    // are dropped afterwards.
    std::vector<double> colDual(m.cols), rowValue(m.rows), rowDual(m.rows);
    Highs_getSolution(highs, out.x.data(), colDual.data(), rowValue.data(),
                      rowDual.data());
    out.objective = objectiveOf(m, out.x);
  } else {
    out.error = "model status " + std::to_string(status);
  }
  Highs_destroy(highs);
  return out;
}

}  // namespace

void addHighs(std::vector<Solver>& out) {
  out.push_back({"highs", true, true, runHighs});
}

}  // namespace bench

#else

namespace bench {
// A build without HiGHS still links, since allSolvers calls addHighs unconditionally; the list
// just gains no entry.
void addHighs(std::vector<Solver>&) {}
}  // namespace bench

#endif
