// The library's model readers against GLPK's (glp_read_mps, glp_read_lp) on
// every model file of the tree: the same rows and columns in the same order,
// names, bounds, kinds, coefficients, objective, constant and sense, each
// number bit for bit. A file GLPK refuses the readers refuse too. Also:
// gzip output of each block type read back, and damaged gzip refused.
#include <dirent.h>
#include <glpk.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/LinearProgram.h"
#include "model/readers/gzip.h"
#include "model/readers/read_model.h"
#include "support/rng.h"

namespace {

using zsolver_readers::ModelFileFormat;

// The directory comes from a macro set when the tests are built. What is appended to it starts
// with a slash.
const std::string kTests = ZSOLVER_TESTS_DIR;

// A name in /tmp of this process's own, so that builds testing at once do
// not share files.
std::string scratch(const std::string& name) {
  // The process id separates concurrent runs. Within one process the name alone separates files,
  // so two uses that are alive at once need different names.
  return "/tmp/zsolver-" + std::to_string(getpid()) + "-" + name;
}

// GLPK's ±DBL_MAX for an absent bound, as the model's ±HUGE_VAL.
double lowerOf(int type, double lb) {
  // GLP_FR and GLP_UP are the two types without a lower bound. For GLP_LO, GLP_DB and GLP_FX the
  // stored value is kept as it is.
  return (type == GLP_FR || type == GLP_UP) ? -HUGE_VAL : lb;
}
// The mirror of lowerOf: here the open types are GLP_FR and GLP_LO. A GLP_FX row or column keeps
// both values, and they are equal.
double upperOf(int type, double ub) {
  return (type == GLP_FR || type == GLP_LO) ? HUGE_VAL : ub;
}

// The file as GLPK reads it, in the model's terms; false when GLPK refuses.
bool readWithGlpk(const std::string& path, ModelFileFormat format,
                  LinearProgram& lp) {
  // The switch is global to GLPK's environment, so it is turned back on before the first return
  // below, whether the read succeeded or not.
  glp_term_out(GLP_OFF);
  glp_prob* p = glp_create_prob();
  int rc = 1;
  // Only CplexLp and FreeMps are told apart here. Every other value, Mps as well as FixedMps, is
  // read by GLPK in the fixed layout.
  if (format == ModelFileFormat::CplexLp) {
    rc = glp_read_lp(p, nullptr, path.c_str());
  } else {
    rc = glp_read_mps(
        p, format == ModelFileFormat::FreeMps ? GLP_MPS_FILE : GLP_MPS_DECK,
        nullptr, path.c_str());
  }
  glp_term_out(GLP_ON);
  // GLPK returns zero on success. The problem object belongs to this function, so both ways out
  // delete it.
  if (rc != 0) {
    glp_delete_prob(p);
    return false;
  }
  // Everything below appends, so the caller's model is emptied first. On refusal it is left as it
  // was.
  lp = LinearProgram();
  const char* name = glp_get_prob_name(p);
  // GLPK returns a null pointer for a missing name, and a std::string must not be built from null.
  // An absent name becomes the empty string, here and for the objective.
  lp.name = name != nullptr ? name : "";
  const char* obj = glp_get_obj_name(p);
  lp.objectiveName = obj != nullptr ? obj : "";
  lp.sense = glp_get_obj_dir(p) == GLP_MAX ? ModelSense::Maximise
                                           : ModelSense::Minimise;
  // Coefficient 0 of GLPK's objective is its constant term; the columns' costs start at 1.
  lp.objectiveConstant = glp_get_obj_coef(p, 0);
  const int m = glp_get_num_rows(p);
  const int n = glp_get_num_cols(p);
  // GLPK counts rows and columns from 1, the model from 0. Appending in GLPK's order makes row i
  // the model's entry i - 1.
  for (int i = 1; i <= m; ++i) {
    const int type = glp_get_row_type(p, i);
    lp.rowNames.push_back(glp_get_row_name(p, i));
    lp.rowLower.push_back(lowerOf(type, glp_get_row_lb(p, i)));
    lp.rowUpper.push_back(upperOf(type, glp_get_row_ub(p, i)));
  }
  // glp_get_mat_col fills its arrays from element 1, so a column that meets all m rows needs m + 1
  // places. Element 0 stays unused, and the buffers serve every column in turn.
  std::vector<int> ind(static_cast<std::size_t>(m) + 1);
  std::vector<double> val(static_cast<std::size_t>(m) + 1);
  for (int j = 1; j <= n; ++j) {
    const int type = glp_get_col_type(p, j);
    lp.colNames.push_back(glp_get_col_name(p, j));
    lp.colLower.push_back(lowerOf(type, glp_get_col_lb(p, j)));
    lp.colUpper.push_back(upperOf(type, glp_get_col_ub(p, j)));
    lp.cost.push_back(glp_get_obj_coef(p, j));
    const int kind = glp_get_col_kind(p, j);
    // GLPK reports GLP_BV for an integer column whose bounds are 0 and 1, however the file
    // declared it. The readers therefore have to judge such a column by its bounds too.
    lp.kind.push_back(kind == GLP_BV   ? ColumnKind::Binary
                      : kind == GLP_IV ? ColumnKind::Integer
                                       : ColumnKind::Continuous);
    const int len = glp_get_mat_col(p, j, ind.data(), val.data());
    std::vector<std::pair<int, double>> entries;
    // Row numbers shift to base 0, and a coefficient of zero is dropped, so that a zero written in
    // the file does not count as an entry.
    for (int k = 1; k <= len; ++k)
      if (val[k] != 0.0) entries.emplace_back(ind[k] - 1, val[k]);
    // GLPK promises no order within a column, while the comparison goes entry by entry. Pairs sort
    // by row first, and a row occurs once per column, so the value never decides.
    std::sort(entries.begin(), entries.end());
    for (const auto& [i, v] : entries) {
      lp.index.push_back(i);
      lp.value.push_back(v);
    }
    // This is the end of the column just added: columns of 2 and 3 entries append 2 and then 5.
    // The leading 0 is not pushed here, so the code counts on a fresh LinearProgram to have it
    // already.
    lp.start.push_back(static_cast<std::int32_t>(lp.value.size()));
  }
  glp_delete_prob(p);
  return true;
}

// Seventeen significant digits tell any two different doubles apart, so equal text means equal
// bounds. It also distinguishes -0 from 0, and a failure shows both intervals whole, infinite ends
// included.
std::string bounds(double lo, double up) {
  std::ostringstream s;
  s.precision(17);
  s << "[" << lo << ", " << up << "]";
  return s.str();
}

// Row by row and column by column; every difference is a failure that
// names the file, the row or column and both values.
void expectSameModel(const LinearProgram& mine, const LinearProgram& glpk,
                     const std::string& file) {
  // Adds the file to each failure reported while this function runs, since the messages below name
  // only the row or column.
  SCOPED_TRACE(file);
  // The loops index the vectors without range checks, so an inconsistent model has to stop here.
  // An ASSERT returns from this function alone; the caller goes on unless it looks for the failure
  // itself.
  ASSERT_TRUE(mine.IsConsistent());
  EXPECT_EQ(mine.name, glpk.name);
  EXPECT_EQ(mine.objectiveName, glpk.objectiveName);
  EXPECT_EQ(mine.sense, glpk.sense);
  EXPECT_EQ(mine.objectiveConstant, glpk.objectiveConstant);
  // These are ASSERTs because both loops run to the counts of mine and use the same subscript in
  // glpk. With 3 rows against 2 the last step would read past the end.
  ASSERT_EQ(mine.rowCount(), glpk.rowCount());
  ASSERT_EQ(mine.columnCount(), glpk.columnCount());
  for (std::size_t i = 0; i < mine.rowCount(); ++i) {
    EXPECT_EQ(mine.rowNames[i], glpk.rowNames[i]) << "row " << i;
    EXPECT_EQ(bounds(mine.rowLower[i], mine.rowUpper[i]),
              bounds(glpk.rowLower[i], glpk.rowUpper[i]))
        << "row " << glpk.rowNames[i];
  }
  for (std::size_t j = 0; j < mine.columnCount(); ++j) {
    const std::string& name = glpk.colNames[j];
    EXPECT_EQ(mine.colNames[j], name) << "column " << j;
    EXPECT_EQ(bounds(mine.colLower[j], mine.colUpper[j]),
              bounds(glpk.colLower[j], glpk.colUpper[j]))
        << "column " << name;
    EXPECT_EQ(mine.kind[j], glpk.kind[j]) << "column " << name;
    EXPECT_EQ(mine.cost[j], glpk.cost[j]) << "column " << name;
    // Lengths are compared before entries, so that g below stays inside the same column of glpk.
    ASSERT_EQ(mine.start[j + 1] - mine.start[j],
              glpk.start[j + 1] - glpk.start[j])
        << "entries of column " << name;
    for (std::int32_t k = mine.start[j]; k < mine.start[j + 1]; ++k) {
      // The same offset within the column in the other model: if both start at 5, entry 7 is
      // matched with 5 + 2 = 7.
      const std::int32_t g = glpk.start[j] + (k - mine.start[j]);
      EXPECT_EQ(mine.index[k], glpk.index[g]) << "column " << name;
      // EXPECT_EQ compares doubles with ==, without any tolerance, so a last digit rounded
      // differently is a failure.
      EXPECT_EQ(mine.value[k], glpk.value[g])
          << "column " << name << ", row " << glpk.rowNames[glpk.index[g]];
    }
  }
}

// Looks at one directory without descending and keeps the files whose name tells a format. A
// directory that cannot be opened gives an empty list, which the file count in the test below then
// shows.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (zsolver_readers::formatFromName(name) != ModelFileFormat::Unknown)
        names.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  // readdir returns names in no set order; sorting makes the order of files, and of any failures,
  // the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ModelReaders, ReadEveryFileOfTheTreeAsGlpkDoes) {
  std::vector<std::string> files;
  for (const char* dir : {"/data/lp", "/data/mip", "/tools/data"}) {
    const std::vector<std::string> found = filesIn(kTests + dir);
    files.insert(files.end(), found.begin(), found.end());
  }
  // Without this minimum a wrong path would leave the list short or empty, and the loop would have
  // little or nothing to check.
  ASSERT_GE(files.size(), 50u);  // the 41 instances and the tools' models
  int read = 0;
  for (const std::string& path : files) {
    const ModelFileFormat format = zsolver_readers::formatFromName(path);
    LinearProgram glpk, mine;
    const bool glpkRead = readWithGlpk(path, format, glpk);
    const auto outcome = zsolver_readers::readModelFile(path, format, mine);
    // Agreement is the requirement, not success: a file that both refuse passes here and is
    // skipped on the next line, as there are no two models to compare.
    EXPECT_EQ(outcome.ok, glpkRead) << path << ": " << outcome.message;
    if (!outcome.ok || !glpkRead) continue;
    expectSameModel(mine, glpk, path);
    ++read;
  }
  // Counts the files compared in full. If both sides refused nearly everything, the loop would
  // pass, but this would not.
  EXPECT_GE(read, 48);
}

// Small models for the rules the tree's files do not all reach (integer
// markers' default bounds, every bound type, ranges of every sign, names
// with blanks in fixed MPS, MPS's zero tolerance and '$' comments, rows
// over several lines, unnamed rows, the integer sections over bounds),
// each read by both readers from a file.
TEST(ModelReaders, ReadSmallModelsAsGlpkDoes) {
  // No expected model is written down: GLPK's reading is the expectation, so a new case needs only
  // text that GLPK accepts. In ranges.fmps, for instance, e1 has right-hand side 1 and range 2,
  // which gives [1, 3], while e2 with 2 and range -2 gives [0, 2], because for an E row the sign
  // picks the side.
  const struct {
    const char* name;
    ModelFileFormat format;
    const char* text;
  } cases[] = {
      {"ranges.fmps", ModelFileFormat::FreeMps,
       "NAME T1\nROWS\n N obj\n N extra\n E e1\n E e2\n E e3\n L l1\n"
       " G g1\nCOLUMNS\n x obj 1 e1 1\n x extra 2 e2 1\n x e3 1 l1 1\n"
       " x g1 1\n MARKER 'MARKER' 'INTORG'\n i1 obj 1 e1 1\n i2 obj 1 e1 1\n"
       " i3 obj 1 e1 0\n MARKER 'MARKER' 'INTEND'\n y obj 1 e1 1\n y l1 3\n"
       "RHS\n rhs obj 7 e1 1\n rhs e2 2 e3 3\n rhs l1 4 g1 5\nRANGES\n"
       " rng e1 2 e2 -2\n rng e3 0 l1 -3\n rng g1 -3\n rng obj 4\nBOUNDS\n"
       " UP bnd x -5\n UP bnd i1 -5\n MI bnd y\n UP bnd i2 7.5\nENDATA\n"},
      {"bounds.fmps", ModelFileFormat::FreeMps,
       "NAME B\nROWS\n N obj\n L c1\nCOLUMNS\n MARKER 'MARKER' 'INTORG'\n"
       " i1 obj 1 c1 1\n i2 obj 1 c1 1\n i3 obj 1 c1 1\n i4 obj 1 c1 1\n"
       " i5 obj 1 c1 1\n i6 obj 1 c1 1\n i7 obj 1 c1 1\n i8 obj 1 c1 1\n"
       " MARKER 'MARKER' 'INTEND'\n x1 obj 1 c1 1\n x2 obj 1 c1 1\n"
       " x3 obj 1 c1 1\n x4 obj 1 c1 1\n x5 obj 1 c1 1\n x6 obj 1 c1 1\n"
       " x7 obj 1 c1 1\n x8 obj 1 c1 1\n x9 obj 1 c1 1\nRHS\n rhs c1 4\n"
       "BOUNDS\n LO bnd i1 2\n MI bnd i2\n PL bnd i3\n LI bnd i4 -2\n"
       " UP bnd i5 0\n LI bnd i6 2.5\n UP bnd i7 5\n LI bnd i7 2\n"
       " UI bnd i8 5\n BV bnd x1\n UI bnd x2 -2.5\n LI bnd x3 2\n"
       " UI bnd x3 5\n MI bnd x4\n UP bnd x4 -3\n FX bnd x5 -1.5\n"
       " FR bnd x6\n LO bnd x7 -8\n UP bnd x7 -3\n UP bnd x8 1e30\n"
       " LO bnd x9 -1e30\nENDATA\n"},
      {"blanks.mps", ModelFileFormat::FixedMps,
       "NAME          FIX ME\nROWS\n N  obj\n L  c 1\n G  c2\nCOLUMNS\n"
       "    x y       obj                  1   c 1                  2\n"
       "    z         c 1                  3   c2                  -1\n"
       "RHS\n              c 1                  4   obj              -3.5\n"
       "RANGES\n              c 1                 -1   c2                1.5\n"
       "BOUNDS\n UP           x y                  9\n"
       " MI           z\nENDATA\n"},
      {"rows.lp", ModelFileFormat::CplexLp,
       "maximum\n x +\n y\nsuch that\n x + y\n >= 1\n 3 x\n - y\n <= 7\n"
       " c3: - x - 2.5e-1 y = -1\n x => 0\n x =< 9\n x < 8\n x > -1\n"
       " x = 2\nend\n"},
      {"bounds.lp", ModelFileFormat::CplexLp,
       "min\n obj: x + y + z + w + u + v\ns.t.\n"
       " c1: x + y + z + w + u + v >= 1e+1\nbounds\n x <= -5\n"
       " -inf <= y <= 3\n z >= -infinity\n w <= +inf\n u = -2\n v free\n"
       " t >= 2\n 1.5 <= s\nend\n"},
      {"integers.lp", ModelFileFormat::CplexLp,
       "Maximize\n obj: x + y + z + a + b\nSubject To\n c1: x + y + z <= 10.5\n"
       " c2: a + b >= 1\nBounds\n y <= 1\n -3 <= a <= 5\n b <= 5\n"
       "General\n x y\nBinary\n z a b\nInteger\n w\nEnd\n"},
      {"tolerance.fmps", ModelFileFormat::FreeMps,
       "NAME T\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n x obj 1e-13 c1 9e-13\n"
       " x c2 1e-12 $ a comment\n y obj 1.1e-12 c1 -5e-13\nRHS\n rhs c1 1e-13 "
       "obj "
       "1e-14\nRANGES\n rng c1 1e-13\nBOUNDS\n UP bnd x 1e-13\nENDATA\n"},
      {"tolerance.lp", ModelFileFormat::CplexLp,
       "min\n obj: 1e-13 x + y\nst\n c1: 1e-13 x + y >= 1e-13\nbounds\n"
       " x <= 1e-13\nend\n"},
      {"noindent.lp", ModelFileFormat::CplexLp,
       "minimize\nobj: 2 x1 + 3 x2\nsubject to\nc1: x1 + x2 >= 2\nc2: x1\n"
       "- x2 <= 1\nbounds\nx1 <= 4\nend\n"},
      {"case.lp", ModelFileFormat::CplexLp,
       "MINIMIZE\n OBJ: X\nSUBJECT TO\n C1: X >= 1\nBOUNDS\n X <= 4\n"
       " x <= 3\nEND\n"},
  };
  for (const auto& c : cases) {
    const std::string path = scratch(c.name);
    {
      // The inner block closes the stream, and so flushes it, before either reader opens the file.
      // Binary mode keeps the line ends as written.
      std::ofstream out(path, std::ios::binary);
      out << c.text;
    }
    LinearProgram glpk, mine;
    // A case that GLPK refuses is a mistake in the table, so it ends the test rather than counting
    // as agreement.
    ASSERT_TRUE(readWithGlpk(path, c.format, glpk)) << c.name;
    const auto outcome = zsolver_readers::readModelFile(path, c.format, mine);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    expectSameModel(mine, glpk, c.name);
    std::remove(path.c_str());
  }
}

// A value as a model file may hold it: small integers, tenths, or any
// double with 17 significant digits (GLPK writes what it has, rounded to
// its own precision; both readers then read the same text).
double randomValue(testing_support::Rng& rng) {
  switch (rng.range(0, 2)) {
    case 0:
      return rng.range(-9, 9);
    case 1:
      // Most tenths have no exact double: a draw of -37 gives -3.7, whose digits have to be
      // rounded on reading.
      return rng.range(-999, 999) / 10.0;
    default: {
      // Dividing by 2^32 and stretching maps a 32-bit draw onto -1 up to, but not including, 1; a
      // draw of 3221225472 gives 0.75 and then 0.5. ldexp scales by a power of two, so 0.5 with
      // exponent 3 becomes 4.
      const double mantissa = (rng.next() / 4294967296.0) * 2.0 - 1.0;
      return std::ldexp(mantissa, rng.range(-40, 40));
    }
  }
}

// A random model as a GLPK problem: every row type but free, every column
// type, integer columns (binary where [0, 1]), a sparse matrix, a constant.
glp_prob* randomProblem(std::uint64_t seed) {
  // The seed alone determines the model, so a failing seed can be run again. Each draw advances
  // the generator: adding, dropping or moving one changes what the later draws give for the same
  // seed.
  testing_support::Rng rng(seed, 0x7265616465727321ull);
  glp_prob* p = glp_create_prob();
  // The remainder keeps the name to at most six characters, which fits a fixed MPS name field.
  glp_set_prob_name(p, ("RND" + std::to_string(seed % 1000)).c_str());
  glp_set_obj_name(p, "OBJ");
  glp_set_obj_dir(p, rng.chance(50) ? GLP_MIN : GLP_MAX);
  glp_set_obj_coef(p, 0, rng.chance(50) ? randomValue(rng) : 0.0);
  const int m = rng.range(1, 8), n = rng.range(1, 8);
  glp_add_rows(p, m);
  glp_add_cols(p, n);
  // GLPK's types run from GLP_FR = 1 to GLP_FX = 5, so a draw that starts at 2 leaves out the free
  // rows. The added 0.5 keeps up above lo even when the second value is 0, as a double-bounded
  // type needs: lo = -3 and 0 give [-3, -2.5]. Inside this function the lambda hides the bounds
  // function above.
  auto bounds = [&](int allowed, double& lo, double& up) {
    const int type = allowed == 4 ? rng.range(2, 5) : rng.range(1, 5);
    lo = randomValue(rng);
    up = lo + std::fabs(randomValue(rng)) + 0.5;
    if (type == GLP_FX) up = lo;
    return type;
  };
  for (int i = 1; i <= m; ++i) {
    glp_set_row_name(p, i, ("R" + std::to_string(i)).c_str());
    double lo, up;
    const int type = bounds(4, lo, up);
    // Both bounds are passed for each type; GLPK ignores the one that the type does not have.
    glp_set_row_bnds(p, i, type, lo, up);
  }
  for (int j = 1; j <= n; ++j) {
    glp_set_col_name(p, j, ("X" + std::to_string(j)).c_str());
    double lo, up;
    const int type = bounds(5, lo, up);
    if (rng.chance(30)) {
      glp_set_col_kind(p, j, GLP_IV);
      if (rng.chance(50)) {
        // The bounds [0, 1] on an integer column are what GLPK later reports as binary. They
        // replace the type and bounds drawn above.
        glp_set_col_bnds(p, j, GLP_DB, 0.0, 1.0);
      } else {
        // Integer columns get whole bounds: lo = 2.6 becomes [3, 6], or 3 alone when the type is
        // fixed. The drawn upper bound is not used here.
        glp_set_col_bnds(p, j, type, std::round(lo),
                         std::round(lo) + (type == GLP_FX ? 0 : 3));
      }
    } else {
      glp_set_col_bnds(p, j, type, lo, up);
    }
    glp_set_obj_coef(p, j, rng.chance(70) ? randomValue(rng) : 0.0);
    // Element 0 is a filler, because GLPK reads these arrays from 1. That is why the length passed
    // below is size() - 1, which is 0 for a column without entries.
    std::vector<int> ind{0};
    std::vector<double> val{0.0};
    for (int i = 1; i <= m; ++i) {
      if (!rng.chance(50)) continue;
      ind.push_back(i);
      // The value drawn may be 0. GLPK accepts a zero element and does not store it.
      val.push_back(randomValue(rng));
    }
    glp_set_mat_col(p, j, static_cast<int>(ind.size()) - 1, ind.data(),
                    val.data());
  }
  return p;
}

// What GLPK writes, in each format, both readers read alike. Seeds:
// ZSOLVER_READER_SEEDS (default 200).
TEST(ModelReaders, ReadWhatGlpkWritesAsGlpkReadsIt) {
  const char* env = std::getenv("ZSOLVER_READER_SEEDS");
  const int seeds = env != nullptr ? std::atoi(env) : 200;
  const std::string base = scratch("reader-random");
  int compared = 0;
  for (int seed = 0; seed < seeds; ++seed) {
    glp_prob* p = randomProblem(static_cast<std::uint64_t>(seed));
    glp_term_out(GLP_OFF);
    // The three files are written while this array is initialised, so the problem must still exist
    // and the terminal output must already be off. Each seed overwrites the files of the one
    // before.
    const struct {
      std::string path;
      ModelFileFormat format;
      int written;
    } files[] = {
        {base + ".mps", ModelFileFormat::FixedMps,
         glp_write_mps(p, GLP_MPS_DECK, nullptr, (base + ".mps").c_str())},
        {base + ".fmps", ModelFileFormat::FreeMps,
         glp_write_mps(p, GLP_MPS_FILE, nullptr, (base + ".fmps").c_str())},
        {base + ".lp", ModelFileFormat::CplexLp,
         glp_write_lp(p, nullptr, (base + ".lp").c_str())},
    };
    glp_term_out(GLP_ON);
    glp_delete_prob(p);
    for (const auto& f : files) {
      ASSERT_EQ(f.written, 0) << f.path;
      SCOPED_TRACE("seed " + std::to_string(seed));
      LinearProgram glpk, mine;
      // The reference is the file read back, not the problem that was written: p is already
      // deleted, and writing may have rounded its numbers.
      ASSERT_TRUE(readWithGlpk(f.path, f.format, glpk)) << f.path;
      const auto outcome =
          zsolver_readers::readModelFile(f.path, f.format, mine);
      ASSERT_TRUE(outcome.ok) << outcome.message;
      expectSameModel(mine, glpk, f.path);
      // An ASSERT inside expectSameModel does not leave this test, so the failure is looked up
      // here. Returning at once leaves the files of the failing seed in /tmp, as they are removed
      // only after the loop.
      if (HasFailure()) return;
      ++compared;
    }
  }
  // Each seed gives three files, so the default of 200 must reach 600 comparisons.
  EXPECT_EQ(compared, 3 * seeds);
  for (const char* ext : {".mps", ".fmps", ".lp"})
    std::remove((base + ext).c_str());
}

// gzip's own output read back: the first block's type is read off the
// stream, so each kind is known to be covered.
std::string runGzip(const std::string& data, const std::string& options) {
  // mkstemp overwrites the six X's with a unique ending, so the name must be a writable array and
  // not a pointer to a literal.
  char name[] = "/tmp/zsolver-gz-XXXXXX";
  const int fd = mkstemp(name);
  // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  EXPECT_GE(fd, 0);
  // The stream takes over the descriptor, and fclose closes both. It has to come before gzip
  // starts, or buffered data might still be missing from the file.
  FILE* f = fdopen(fd, "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  // gzip gets a named file and not a pipe, so without -n the header carries that name. With -c the
  // result goes to standard output and the input file stays.
  const std::string command = "gzip -c " + options + " " + name;
  FILE* p = popen(command.c_str(), "r");
  std::string packed;
  char buffer[4096];
  std::size_t got;
  // Appending with a length keeps the zero bytes that packed data may hold. pclose then waits for
  // gzip to end before the input is removed.
  while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0)
    packed.append(buffer, got);
  pclose(p);
  std::remove(name);
  return packed;
}

// The type (0 stored, 1 fixed, 2 dynamic) of the first block of a member
// without a file name (gzip -n).
int firstBlockType(const std::string& packed) {
  // Without optional fields the gzip header is 10 bytes, so byte 10 is the first of the deflate
  // data. Its lowest bit marks the last block and the next two hold the type: 5 is binary 101, a
  // last block of type 2.
  return (static_cast<unsigned char>(packed[10]) >> 1) & 3;
}

TEST(ModelReaders, GunzipReadsGzipOutputOfEveryBlockType) {
  std::string text;  // repetitive: dynamic Huffman
  for (int i = 0; i < 5000; ++i)
    text += " x" + std::to_string(i % 97) + " c1 1\n";
  std::string noise;  // incompressible: stored blocks
  std::uint32_t s = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps at 2^32, so the noise is the same on each run. The top byte is
    // taken because the low bits of such a generator repeat after short periods.
    s = s * 1103515245u + 12345u;
    noise += static_cast<char>(s >> 24);
  }
  struct Case {
    std::string data;
    int blockType;
  };
  const std::vector<Case> cases = {
      {"NAME A\nROWS\n N obj\nCOLUMNS\nENDATA\n", 1},
      {text, 2},
      {noise, 0},
      {std::string(), 1}};
  for (const Case& c : cases) {
    const std::string packed = runGzip(c.data, "-n -9");
    // A header of 10 bytes and a trailer of 8 make 18, so anything longer has deflate data at byte
    // 10 for firstBlockType. Empty output from a gzip that did not run stops here as well.
    ASSERT_GT(packed.size(), 18u);
    EXPECT_EQ(firstBlockType(packed), c.blockType);
    std::string out, reason;
    EXPECT_TRUE(zsolver_readers::gunzip(packed, out, reason)) << reason;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both strings, which may be 200000
    // bytes long.
    EXPECT_TRUE(out == c.data) << "block type " << c.blockType;
    // Two members one after the other read as their concatenation.
    out.clear();
    // The second member starts right after the first one's trailer, so the decoder has to find
    // exactly where a member ends and begin again with a new header.
    EXPECT_TRUE(zsolver_readers::gunzip(packed + packed, out, reason));
    EXPECT_TRUE(out == c.data + c.data);
  }
  // A name in the header (gzip without -n) is skipped.
  std::string out, reason;
  EXPECT_TRUE(zsolver_readers::gunzip(runGzip(text, "-1"), out, reason));
  EXPECT_TRUE(out == text);
}

TEST(ModelReaders, GunzipRefusesDamagedData) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "row" + std::to_string(i) + "\n";
  const std::string packed = runGzip(text, "-n -6");
  std::string crc = packed;
  // The last 8 bytes are the CRC-32 and then the length, 4 bytes each, so size() - 6 falls in the
  // CRC and leaves the length intact.
  crc[crc.size() - 6] ^= 1;  // CRC-32
  std::string length = packed;
  // The CRC still matches, so only the length check can refuse this one. The byte is the third of
  // a little-endian number, so the stored length is off by 65536.
  length[length.size() - 2] ^= 1;  // ISIZE
  std::string bad = packed;
  bad[2] = 9;  // not deflate
  // The three cuts end in different parts of the member: in the compressed data, in the trailer
  // with 5 of its 8 bytes left, and inside the 10-byte header. All must give the same reason.
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {packed.substr(0, packed.size() / 2), "the compressed data ends early"},
      {packed.substr(0, packed.size() - 3), "the compressed data ends early"},
      {packed.substr(0, 5), "the compressed data ends early"},
      {crc, "the CRC-32 of the data does not match"},
      {length, "the length of the data does not match"},
      {bad, "a compression method other than deflate"},
      {"plain text", "not gzip data"},
  };
  for (const auto& c : cases) {
    std::string out, reason;
    EXPECT_FALSE(zsolver_readers::gunzip(c.bytes, out, reason));
    EXPECT_EQ(reason, c.reason);
  }
}

// A compressed model file reads as the plain one.
TEST(ModelReaders, ReadGzippedFileAsThePlainOne) {
  const std::string path = kTests + "/data/lp/afiro.mps";
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator matter: without them the line would declare a
  // function instead of a string.
  const std::string plain((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  const std::string gz = scratch("afiro.mps.gz");
  {
    std::ofstream out(gz, std::ios::binary);
    out << runGzip(plain, "-9");
  }
  LinearProgram a, b;
  // Unknown leaves it to the readers to find the format, for the plain name and for the one ending
  // in .mps.gz.
  ASSERT_TRUE(
      zsolver_readers::readModelFile(path, ModelFileFormat::Unknown, a).ok);
  const auto outcome =
      zsolver_readers::readModelFile(gz, ModelFileFormat::Unknown, b);
  ASSERT_TRUE(outcome.ok) << outcome.message;
  // The plain file's model takes the place of GLPK's as the reference, so failure messages use its
  // row and column names.
  expectSameModel(b, a, gz);
  std::remove(gz.c_str());
}

}  // namespace
