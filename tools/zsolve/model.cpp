#include "model.h"

#include <glpk.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <sstream>

#include "model/LinearProgram.h"
#include "model/readers/read_model.h"

namespace zsolve {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lowerCase(std::string s) {
  for (char& ch : s) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return s;
}

// Collects everything GLPK would print while a reader runs, and turns a
// fatal GLPK error into a jump back to the reader's caller instead of abort.
struct GlpkCapture {
  std::string text;
  std::jmp_buf fatal;

  static int onTerminal(void* info, const char* s) {
    static_cast<GlpkCapture*>(info)->text += s;
    return 1;  // nothing reaches the terminal
  }
  static void onError(void* info) {
    std::longjmp(static_cast<GlpkCapture*>(info)->fatal, 1);
  }
};

// GLPK's error lines from the captured output: its progress lines
// ("Reading ...", "... lines were read", "Generating ...") are left out.
std::string glpkMessage(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::string message;
  for (int i = 0; std::getline(in, line); ++i) {
    if (line.empty()) continue;
    if (line.rfind("Reading ", 0) == 0 || line.rfind("Generating ", 0) == 0 ||
        line.rfind("Model has been successfully", 0) == 0 ||
        endsWith(line, " were read") || endsWith(line, " was read") ||
        line.rfind("Objective:", 0) == 0 ||
        line.rfind("Parameter(s)", 0) == 0 ||
        line.rfind("Pattern(s)", 0) == 0 ||
        line.rfind("Memory used:", 0) == 0) {
      continue;
    }
    if (!message.empty()) message += '\n';
    message += line;
  }
  return message.empty() ? std::string("GLPK could not read the model")
                         : message;
}

// A file of its own in TMPDIR (or /tmp) for what a MathProg model prints:
// GLPK writes the output of display and printf there instead of to its
// terminal, where it would mix with GLPK's own messages. Removed with the
// object.
class PrintFile {
 public:
  PrintFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir != nullptr && *dir ? dir : "/tmp") +
                       "/zsolve-print-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
      close(fd);
      path_ = name;
    }
  }
  ~PrintFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  PrintFile(const PrintFile&) = delete;
  PrintFile& operator=(const PrintFile&) = delete;
  // Null when no file could be made (the output then goes nowhere).
  const char* path() const { return path_.empty() ? nullptr : path_.c_str(); }
  // Everything written so far (GLPK closes the file when its workspace is
  // freed).
  std::string text() const {
    std::string out;
    if (path_.empty()) return out;
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) return out;
    char buffer[1 << 14];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      out.append(buffer, got);
    std::fclose(f);
    return out;
  }

 private:
  std::string path_;
};

// Reads a MathProg model and its data files (in order; the model's own
// data section is skipped when there are any) into tran and generates it.
// The statements that run on the way (those before "solve;", or all of them
// without one) print into printTo. GLPK's return code.
int generateMathProg(glp_tran* tran, const std::string& path,
                     const std::vector<std::string>& dataFiles,
                     const char* printTo) {
  int rc = glp_mpl_read_model(tran, path.c_str(), dataFiles.empty() ? 0 : 1);
  for (std::size_t k = 0; rc == 0 && k < dataFiles.size(); ++k)
    rc = glp_mpl_read_data(tran, dataFiles[k].c_str());
  if (rc == 0) rc = glp_mpl_generate(tran, printTo);
  return rc;
}

// A MathProg model (and its data files) generated into prob; what its
// statements print goes into printTo. GLPK's return code.
int readMathProg(glp_prob* prob, const std::string& path,
                 const std::vector<std::string>& dataFiles,
                 const char* printTo) {
  glp_tran* tran = glp_mpl_alloc_wksp();
  const int rc = generateMathProg(tran, path, dataFiles, printTo);
  if (rc == 0) glp_mpl_build_prob(tran, prob);
  glp_mpl_free_wksp(tran);
  return rc;
}

// Runs GLPK's MathProg translator (the model, its data files, generation)
// into prob; false with GLPK's message. The model's statements print into
// printTo. fatal is set when GLPK hit a fatal error: its environment, prob
// included, has then been freed. (MPS and LP files are the library's
// readers' since they read them as GLPK does.)
bool readWithGlpk(glp_prob* prob, const std::string& path,
                  const ReadOptions& options, std::string& error, bool& fatal,
                  const char* printTo) {
  GlpkCapture capture;
  glp_term_hook(&GlpkCapture::onTerminal, &capture);
  glp_error_hook(&GlpkCapture::onError, &capture);
  if (setjmp(capture.fatal) != 0) {
    // GLPK's state is unusable after a fatal error: drop all of it.
    glp_free_env();
    error = glpkMessage(capture.text);
    fatal = true;
    return false;
  }
  const int rc = readMathProg(prob, path, options.dataFiles, printTo);
  glp_error_hook(nullptr, nullptr);
  glp_term_hook(nullptr, nullptr);
  if (rc != 0) {
    error = glpkMessage(capture.text);
    return false;
  }
  return true;
}

void addRow(HostModel& m, const std::vector<double>& row, double rhs,
            ZSolverSetting::RelationType relation, const std::string& name,
            bool bound, unsigned source) {
  m.a.insert(m.a.end(), row.begin(), row.end());
  m.b.push_back(rhs);
  m.relations.push_back(bindingRelation(relation));
  m.rowNames.push_back(name);
  m.boundRows.push_back(bound);
  m.rowSource.push_back(source);
  ++m.rowCount;
}

bool isFinite(double v) { return std::isfinite(v); }

// A row or a column held at one value.
bool isFixed(double lower, double upper) {
  return lower == upper && isFinite(lower);
}

// Number of rows the translation will produce: the dense matrix is checked
// against the library's 32-bit element count before it is allocated.
std::uint64_t countRows(const LinearProgram& lp) {
  std::uint64_t rows = 0;
  for (std::size_t i = 0; i < lp.rowCount(); ++i) {
    const double lo = lp.rowLower[i], up = lp.rowUpper[i];
    if (isFixed(lo, up)) {
      rows += 1;
    } else {
      rows += (isFinite(lo) ? 1 : 0) + (isFinite(up) ? 1 : 0);
    }
  }
  for (std::size_t j = 0; j < lp.columnCount(); ++j) {
    if (lp.kind[j] == ColumnKind::Binary) continue;
    const double lo = lp.colLower[j], up = lp.colUpper[j];
    if (isFixed(lo, up)) {
      rows += 1;
      continue;
    }
    if (isFinite(lo) && lo != 0.0) rows += 1;
    if (isFinite(up)) rows += 1;
  }
  return rows;
}

std::string columnName(const LinearProgram& lp, std::size_t j) {
  return j < lp.colNames.size() ? lp.colNames[j] : "C" + std::to_string(j + 1);
}

// Each row as one or two rows of the library (an equation, or >= and <=);
// free rows constrain nothing and are left out.
void translateRows(const LinearProgram& lp, HostModel& out) {
  // The matrix row by row: a counting pass over the columns.
  const std::size_t m = lp.rowCount();
  std::vector<std::size_t> rowStart(m + 1, 0);
  for (std::int32_t i : lp.index) ++rowStart[static_cast<std::size_t>(i) + 1];
  for (std::size_t i = 0; i < m; ++i) rowStart[i + 1] += rowStart[i];
  std::vector<std::size_t> fill(rowStart.begin(), rowStart.end() - 1);
  std::vector<std::pair<unsigned, double>> byRow(lp.entryCount());
  for (std::size_t j = 0; j < lp.columnCount(); ++j) {
    for (std::int32_t k = lp.start[j]; k < lp.start[j + 1]; ++k) {
      byRow[fill[static_cast<std::size_t>(lp.index[k])]++] = {
          static_cast<unsigned>(j), lp.value[k]};
    }
  }
  std::vector<double> row(out.columnCount);
  for (std::size_t i = 0; i < m; ++i) {
    const double lb = lp.rowLower[i];
    const double ub = lp.rowUpper[i];
    if (!isFinite(lb) && !isFinite(ub)) continue;  // constrains nothing
    std::fill(row.begin(), row.end(), 0.0);
    for (std::size_t k = rowStart[i]; k < rowStart[i + 1]; ++k)
      row[byRow[k].first] = byRow[k].second;
    const std::string name =
        i < lp.rowNames.size() ? lp.rowNames[i] : "R" + std::to_string(i + 1);
    const unsigned source = static_cast<unsigned>(i);
    if (isFixed(lb, ub)) {
      addRow(out, row, lb, ZSolverSetting::Equal, name, false, source);
    } else {
      if (isFinite(lb)) {
        addRow(out, row, lb, ZSolverSetting::GreaterEqual, name, false, source);
      }
      if (isFinite(ub)) {
        addRow(out, row, ub, ZSolverSetting::LessEqual, name, false, source);
      }
    }
  }
}

// The columns' kinds, and their bounds as bound lists and bound rows.
void translateBounds(const LinearProgram& lp, HostModel& out) {
  for (std::size_t col = 0; col < lp.columnCount(); ++col) {
    const unsigned j = static_cast<unsigned>(col);
    if (lp.kind[col] == ColumnKind::Binary) {
      out.binaryVariables.push_back(j);
      continue;
    }
    if (lp.kind[col] == ColumnKind::Integer) out.integerVariables.push_back(j);
    const double lb = lp.colLower[col];
    const double ub = lp.colUpper[col];
    if (isFixed(lb, ub)) {
      if (lb != 0.0) out.lowerBounds.emplace_back(j, lb);
      out.upperBounds.emplace_back(j, ub);
      addBoundRow(out, j, lb, ZSolverSetting::Equal);
      continue;
    }
    if (!isFinite(lb)) {
      out.lowerBounds.emplace_back(j, -kInfinity);
    } else if (lb != 0.0) {
      out.lowerBounds.emplace_back(j, lb);
      addBoundRow(out, j, lb, ZSolverSetting::GreaterEqual);
    }
    if (isFinite(ub)) {
      out.upperBounds.emplace_back(j, ub);
      addBoundRow(out, j, ub, ZSolverSetting::LessEqual);
    }
  }
}

bool translate(const LinearProgram& lp, const ReadOptions& options,
               HostModel& out, std::string& error) {
  out = HostModel();
  out.name = lp.name;
  const std::size_t n = lp.columnCount();
  const std::uint64_t rows = countRows(lp);
  if (rows * static_cast<std::uint64_t>(n) > 0xFFFFFFFFull) {
    error = "the model needs " + std::to_string(rows) + " rows by " +
            std::to_string(n) +
            " columns, more dense matrix entries than the library can hold";
    return false;
  }
  out.columnCount = static_cast<unsigned>(n);
  out.objectiveSense = lp.sense == ModelSense::Maximise ? 1 : 2;
  out.objectiveConstant = lp.objectiveConstant;
  out.assumeNonNegative = !options.freeVariables;
  out.c = lp.cost;
  for (std::size_t j = 0; j < n; ++j)
    out.columnNames.push_back(columnName(lp, j));
  out.a.reserve(static_cast<std::size_t>(rows) * out.columnCount);
  translateRows(lp, out);
  translateBounds(lp, out);
  return true;
}

// A GLPK problem object (a MathProg model GLPK built) in the model's
// terms: every row, free ones included, so that row numbers stay GLPK's.
LinearProgram fromGlpk(glp_prob* prob) {
  LinearProgram lp;
  const char* probName = glp_get_prob_name(prob);
  lp.name = probName != nullptr ? probName : "";
  lp.sense = glp_get_obj_dir(prob) == GLP_MAX ? ModelSense::Maximise
                                              : ModelSense::Minimise;
  lp.objectiveConstant = glp_get_obj_coef(prob, 0);
  const int m = glp_get_num_rows(prob);
  const int n = glp_get_num_cols(prob);
  auto lowerOf = [](int type, double lb) {
    return (type == GLP_FR || type == GLP_UP) ? -kInfinity : lb;
  };
  auto upperOf = [](int type, double ub) {
    return (type == GLP_FR || type == GLP_LO) ? kInfinity : ub;
  };
  for (int i = 1; i <= m; ++i) {
    const int type = glp_get_row_type(prob, i);
    lp.rowLower.push_back(lowerOf(type, glp_get_row_lb(prob, i)));
    lp.rowUpper.push_back(upperOf(type, glp_get_row_ub(prob, i)));
    const char* name = glp_get_row_name(prob, i);
    lp.rowNames.push_back(name != nullptr ? name : "R" + std::to_string(i));
  }
  std::vector<int> index(static_cast<std::size_t>(m) + 1);
  std::vector<double> value(static_cast<std::size_t>(m) + 1);
  std::vector<std::pair<int, double>> entries;
  for (int j = 1; j <= n; ++j) {
    const int type = glp_get_col_type(prob, j);
    lp.colLower.push_back(lowerOf(type, glp_get_col_lb(prob, j)));
    lp.colUpper.push_back(upperOf(type, glp_get_col_ub(prob, j)));
    lp.cost.push_back(glp_get_obj_coef(prob, j));
    const int kind = glp_get_col_kind(prob, j);
    lp.kind.push_back(kind == GLP_BV   ? ColumnKind::Binary
                      : kind == GLP_IV ? ColumnKind::Integer
                                       : ColumnKind::Continuous);
    const char* name = glp_get_col_name(prob, j);
    lp.colNames.push_back(name != nullptr ? name : "C" + std::to_string(j));
    const int len = glp_get_mat_col(prob, j, index.data(), value.data());
    entries.clear();
    for (int k = 1; k <= len; ++k) {
      if (value[k] != 0.0) entries.emplace_back(index[k] - 1, value[k]);
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& [i, v] : entries) {
      lp.index.push_back(i);
      lp.value.push_back(v);
    }
    lp.start.push_back(static_cast<std::int32_t>(lp.value.size()));
  }
  return lp;
}

// GLPK's MathProg translator parses by recursive descent and evaluates
// recursively, so its stack use grows with the input, measured on GLPK 5.0:
// about 1.1 KB per level of nested brackets (540 bytes per byte of the
// file), up to 160 bytes per byte for chains of operators within a statement
// (x^x^...^x; a sum of 200,000 terms needs 20), and up to about 90 for
// chains across statements (param p1 := p0 + 1; param p2 := p1 + 1; ...).
// Brackets nested deeper than kMaxMathProgNesting are refused before GLPK
// sees the file; the reader then runs on a thread whose stack holds
// kStackPerModelByte for each byte of the model section (data sections are
// read without recursion). The stack is only reserved: the recursion commits
// what it touches.
constexpr int kMaxMathProgNesting = 1000;
constexpr std::size_t kBaseStack = std::size_t{64} << 20;
constexpr std::size_t kStackPerModelByte = 640;

// What the scan of a MathProg file found.
struct MathProgShape {
  std::size_t modelBytes = 0;  // up to the end of "data;", or the whole file
};

// The bytes of a file as GLPK reads them: decompressed when the name ends in
// ".gz", as they are otherwise.
class ModelText {
 public:
  explicit ModelText(const std::string& path) : packed_(endsWith(path, ".gz")) {
    if (packed_) {
      gz_ = gzopen(path.c_str(), "rb");
    } else {
      plain_ = std::fopen(path.c_str(), "rb");
    }
  }
  ~ModelText() {
    if (gz_ != nullptr) gzclose(gz_);
    if (plain_ != nullptr) std::fclose(plain_);
  }
  ModelText(const ModelText&) = delete;
  ModelText& operator=(const ModelText&) = delete;
  bool isOpen() const { return gz_ != nullptr || plain_ != nullptr; }
  // Up to size bytes into buffer; 0 at the end or on an error.
  int read(char* buffer, int size) {
    if (gz_ != nullptr) return std::max(0, gzread(gz_, buffer, size));
    if (plain_ != nullptr) {
      return static_cast<int>(
          std::fread(buffer, 1, static_cast<std::size_t>(size), plain_));
    }
    return 0;
  }

 private:
  bool packed_;
  gzFile gz_ = nullptr;
  std::FILE* plain_ = nullptr;
};

// Scans a MathProg model file (gzip-compressed or not) for bracket nesting
// beyond kMaxMathProgNesting, outside comments and quoted strings. False with
// a message naming the file and the line; a file that cannot be read is left
// to GLPK, which reports it.
bool scanMathProg(const std::string& path, MathProgShape& shape,
                  std::string& error) {
  ModelText in(path);
  if (!in.isOpen()) return true;
  enum { Code, LineComment, BlockComment, Quoted } state = Code;
  char quote = 0;
  char previous = 0;
  int depth = 0;
  long line = 1;
  bool dataSection = false;
  std::string statement;  // the first bytes of the statement, to spot "data"
  char buffer[1 << 16];
  for (;;) {
    const int got = in.read(buffer, sizeof buffer);
    if (got <= 0) break;
    for (int k = 0; k < got; ++k) {
      const char ch = buffer[k];
      if (ch == '\n') ++line;
      if (!dataSection) ++shape.modelBytes;
      switch (state) {
        case LineComment:
          if (ch == '\n') state = Code;
          break;
        case BlockComment:
          if (previous == '*' && ch == '/') state = Code;
          break;
        case Quoted:  // a doubled quote reopens the string at once
          if (ch == quote) state = Code;
          break;
        case Code:
          if (ch == '#') {
            state = LineComment;
          } else if (previous == '/' && ch == '*') {
            state = BlockComment;
            previous = 0;  // "/*/" does not end the comment
            continue;
          } else if (ch == '\'' || ch == '"') {
            state = Quoted;
            quote = ch;
          } else if (ch == '(' || ch == '[' || ch == '{') {
            if (++depth > kMaxMathProgNesting) {
              error = path + ":" + std::to_string(line) +
                      ": brackets nested more than " +
                      std::to_string(kMaxMathProgNesting) + " deep";
              return false;
            }
          } else if (ch == ')' || ch == ']' || ch == '}') {
            if (depth > 0) --depth;
          } else if (ch == ';') {
            if (statement == "data") dataSection = true;
            statement.clear();
          } else if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n' &&
                     statement.size() < 8) {
            statement += ch;
          }
          break;
      }
      // The "/" that ends a comment starts nothing.
      previous = (state == Code && previous == '*' && ch == '/') ? 0 : ch;
    }
  }
  return true;
}

// One read, run on a thread of its own: GLPK's environment is per thread, so
// the problem object is created, read, translated and freed there, and the
// thread's environment is freed before it ends.
struct ReadJob {
  const std::string* path;
  const ReadOptions* options;
  HostModel* out;
  std::string* error;
  bool ok = false;
};

void readAndTranslate(ReadJob& job) {
  std::unique_ptr<glp_prob, void (*)(glp_prob*)> prob(glp_create_prob(),
                                                      glp_delete_prob);
  bool fatal = false;
  PrintFile print;  // what a MathProg model prints while it is generated
  if (!readWithGlpk(prob.get(), *job.path, *job.options, *job.error, fatal,
                    print.path())) {
    if (fatal) prob.release();  // freed with GLPK's environment
    return;
  }
  try {
    job.ok =
        translate(fromGlpk(prob.get()), *job.options, *job.out, *job.error);
    job.out->printedBeforeSolve = print.text();
  } catch (const std::bad_alloc&) {
    *job.error = "out of memory while building the model";
  }
}

extern "C" void* runReadJob(void* arg) {
  ReadJob& job = *static_cast<ReadJob*>(arg);
  try {
    readAndTranslate(job);
  } catch (const std::exception& e) {
    job.ok = false;
    *job.error = std::string("reading the model failed: ") + e.what();
  }
  glp_free_env();
  return nullptr;
}

// Runs the job on a thread with stackBytes of stack (reserved as needed,
// committed only where the reader's recursion reaches). False when no such
// thread can be made.
bool runWithStack(void* job, void* (*run)(void*), std::size_t stackBytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                       pthread_create(&thread, &attr, run, job) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return false;
  pthread_join(thread, nullptr);
  return true;
}

// The stack a MathProg reader needs for the file at path; false with a
// message when brackets nest too deep.
bool mathProgStack(const std::string& path, std::size_t& stack,
                   std::string& error) {
  MathProgShape shape;
  if (!scanMathProg(path, shape, error)) return false;
  const std::size_t most = std::numeric_limits<std::size_t>::max() / 4;
  const std::size_t room = (most - kBaseStack) / kStackPerModelByte;
  stack = shape.modelBytes < room
              ? kBaseStack + shape.modelBytes * kStackPerModelByte
              : most;
  return true;
}

// Runs job on a thread with a stack of stack bytes. Where so much address
// space cannot be had, the largest stack that can: only a model that
// recurses that deep would still need more.
bool runReader(void* job, void* (*run)(void*), std::size_t stack,
               const std::string& path, std::string& error) {
  while (!runWithStack(job, run, stack)) {
    if (stack <= kBaseStack) {
      error = path + ": cannot start a thread with " +
              std::to_string(stack >> 20) + " MB of stack to read the model";
      return false;
    }
    stack = std::max(kBaseStack, stack / 2);
  }
  return true;
}

// The statements after "solve;", run on the solution: the model is read
// again and the solution loaded into GLPK's problem object as GLPK's own
// solver would leave it, and GLPK's postsolve prints from it.
struct PostsolveJob {
  const std::string* path;
  const ReadOptions* options;
  const std::vector<double>* x;
  bool integer;
  std::string* output;
  std::string* error;
  bool ok = false;
};

// Whether v lies on the bound b, to the solution's accuracy.
bool onBound(double v, double b) {
  return std::fabs(v - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// The status of a column or row with value v between its bounds as GLPK
// keeps it: nonbasic at an active bound (GLP_NL, GLP_NU, GLP_NS), nonbasic
// free at zero (GLP_NF), basic (GLP_BS) otherwise.
int statusAt(int type, double lb, double ub, double v) {
  switch (type) {
    case GLP_FX:
      return GLP_NS;
    case GLP_LO:
      return onBound(v, lb) ? GLP_NL : GLP_BS;
    case GLP_UP:
      return onBound(v, ub) ? GLP_NU : GLP_BS;
    case GLP_DB:
      return onBound(v, lb) ? GLP_NL : onBound(v, ub) ? GLP_NU : GLP_BS;
    default:
      return v == 0.0 ? GLP_NF : GLP_BS;
  }
}

// Sets the status of every row and column of prob from the values x: at
// an active bound nonbasic, otherwise basic. Returns how many are basic.
int setStatuses(glp_prob* prob, const std::vector<double>& x) {
  const int m = glp_get_num_rows(prob);
  const int n = glp_get_num_cols(prob);
  std::vector<int> index(static_cast<std::size_t>(n) + 1);
  std::vector<double> value(static_cast<std::size_t>(n) + 1);
  int basic = 0;
  for (int i = 1; i <= m; ++i) {
    const int len = glp_get_mat_row(prob, i, index.data(), value.data());
    double s = 0.0;
    for (int k = 1; k <= len; ++k) {
      const auto col =
          static_cast<std::size_t>(index[static_cast<std::size_t>(k)]);
      s += value[static_cast<std::size_t>(k)] * x[col - 1];
    }
    const int stat =
        statusAt(glp_get_row_type(prob, i), glp_get_row_lb(prob, i),
                 glp_get_row_ub(prob, i), s);
    glp_set_row_stat(prob, i, stat);
    if (stat == GLP_BS) ++basic;
  }
  for (int j = 1; j <= n; ++j) {
    const int stat =
        statusAt(glp_get_col_type(prob, j), glp_get_col_lb(prob, j),
                 glp_get_col_ub(prob, j), x[static_cast<std::size_t>(j - 1)]);
    glp_set_col_stat(prob, j, stat);
    if (stat == GLP_BS) ++basic;
  }
  return basic;
}

// Whether GLPK's current basic solution of prob has the column values x.
bool hasValues(glp_prob* prob, const std::vector<double>& x) {
  for (int j = 1; j <= glp_get_num_cols(prob); ++j) {
    const double v = x[static_cast<std::size_t>(j - 1)];
    if (std::fabs(glp_get_col_prim(prob, j) - v) >
        1e-9 * std::max(1.0, std::fabs(v)))
      return false;
  }
  return true;
}

// Loads the linear optimum x into prob with a basis, and GLPK's simplex
// method computes the primal and dual values (row activities, shadow
// prices, reduced costs) from it. Every column and row at an active bound
// is nonbasic, the rest basic: where the optimum is not degenerate that is
// a complete optimal basis, which the simplex method only evaluates. At a
// degenerate optimum the values alone leave the basis open, and so do the
// prices (several are equally right): the basis is then the one GLPK's own
// solve from its usual start ends with, as glpsol's, when that solve reaches
// the same values; otherwise rows at a bound are made basic from the last
// one up until the count is right, and the simplex method repairs the rest.
int loadLinearSolution(glp_prob* prob, const std::vector<double>& x) {
  const int m = glp_get_num_rows(prob);
  glp_smcp lp;
  glp_init_smcp(&lp);
  lp.msg_lev = GLP_MSG_OFF;
  int basic = setStatuses(prob, x);
  if (basic == m) {
    const int rc = glp_simplex(prob, &lp);
    if (rc == 0 && hasValues(prob, x)) return 0;
  }
  // glpsol's way: the matrix sorted, automatic scaling, the advanced start
  // and the presolver.
  glp_sort_matrix(prob);
  glp_scale_prob(prob, GLP_SF_AUTO);
  glp_adv_basis(prob, 0);
  glp_smcp own = lp;
  own.presolve = GLP_ON;
  int rc = glp_simplex(prob, &own);
  if (rc == 0 && glp_get_status(prob) == GLP_OPT && hasValues(prob, x))
    return 0;
  basic = setStatuses(prob, x);
  for (int i = m; i >= 1 && basic < m; --i) {
    if (glp_get_row_stat(prob, i) != GLP_BS) {
      glp_set_row_stat(prob, i, GLP_BS);
      ++basic;
    }
  }
  rc = basic == m ? glp_simplex(prob, &lp) : GLP_EBADB;
  if (rc != 0) {
    glp_adv_basis(prob, 0);
    rc = glp_simplex(prob, &lp);
  }
  return rc;
}

// An integer solution x in prob: every column fixed at its value (integers
// rounded) and the rows freed, so that GLPK's integer solver has just that
// one solution to report.
int loadIntegerSolution(glp_prob* prob, const std::vector<double>& x) {
  const int n = glp_get_num_cols(prob);
  for (int j = 1; j <= n; ++j) {
    double v = x[static_cast<std::size_t>(j - 1)];
    if (glp_get_col_kind(prob, j) != GLP_CV) v = std::round(v);
    glp_set_col_bnds(prob, j, GLP_FX, v, v);
  }
  for (int i = 1; i <= glp_get_num_rows(prob); ++i)
    glp_set_row_bnds(prob, i, GLP_FR, 0.0, 0.0);
  glp_smcp lp;
  glp_init_smcp(&lp);
  lp.msg_lev = GLP_MSG_OFF;
  int rc = glp_simplex(prob, &lp);
  if (rc == 0) {
    glp_iocp ip;
    glp_init_iocp(&ip);
    ip.msg_lev = GLP_MSG_OFF;
    rc = glp_intopt(prob, &ip);
  }
  return rc;
}

// The reading, the loaded solution and the postsolve; GLPK's return code.
// printTo receives everything the model prints, before "solve;" and after.
int postsolveSteps(PostsolveJob& job, const char* printTo) {
  glp_tran* tran = glp_mpl_alloc_wksp();
  int rc = generateMathProg(tran, *job.path, job.options->dataFiles, printTo);
  glp_prob* prob = glp_create_prob();
  if (rc == 0) {
    glp_mpl_build_prob(tran, prob);
    const int n = glp_get_num_cols(prob);
    if (static_cast<std::size_t>(n) != job.x->size()) rc = 1;
  }
  if (rc == 0) {
    rc = job.integer ? loadIntegerSolution(prob, *job.x)
                     : loadLinearSolution(prob, *job.x);
  }
  if (rc == 0)
    rc = glp_mpl_postsolve(tran, prob, job.integer ? GLP_MIP : GLP_SOL);
  glp_delete_prob(prob);
  glp_mpl_free_wksp(tran);
  return rc;
}

void postsolveWithGlpk(PostsolveJob& job, const PrintFile& print) {
  GlpkCapture capture;
  glp_term_hook(&GlpkCapture::onTerminal, &capture);
  glp_error_hook(&GlpkCapture::onError, &capture);
  if (setjmp(capture.fatal) != 0) {
    glp_free_env();
    *job.error = glpkMessage(capture.text);
    return;
  }
  const int rc = postsolveSteps(job, print.path());
  glp_error_hook(nullptr, nullptr);
  glp_term_hook(nullptr, nullptr);
  if (rc != 0) {
    *job.error = glpkMessage(capture.text);
    return;
  }
  job.ok = true;
}

extern "C" void* runPostsolveJob(void* arg) {
  PostsolveJob& job = *static_cast<PostsolveJob*>(arg);
  try {
    PrintFile print;
    postsolveWithGlpk(job, print);
    if (job.ok) *job.output = print.text();
  } catch (const std::exception& e) {
    job.ok = false;
    *job.error =
        std::string("running the model's statements failed: ") + e.what();
  }
  glp_free_env();
  return nullptr;
}

}  // namespace

void addBoundRow(HostModel& m, unsigned j, double rhs,
                 ZSolverSetting::RelationType relation) {
  const std::size_t start = m.a.size();
  m.a.resize(start + m.columnCount, 0.0);
  m.a[start + j] = 1.0;
  m.b.push_back(rhs);
  m.relations.push_back(bindingRelation(relation));
  m.rowNames.push_back(m.columnNames[j]);
  m.boundRows.push_back(true);
  m.rowSource.push_back(j);
  ++m.rowCount;
}

ModelFormat formatFromPath(const std::string& path) {
  std::string p = lowerCase(path);
  if (endsWith(p, ".gz")) p.resize(p.size() - 3);
  if (endsWith(p, ".lp")) return ModelFormat::CplexLp;
  if (endsWith(p, ".mod") || endsWith(p, ".mpl") || endsWith(p, ".math")) {
    return ModelFormat::MathProg;
  }
  if (endsWith(p, ".fmps") || endsWith(p, ".freemps"))
    return ModelFormat::FreeMps;
  if (endsWith(p, ".mps")) return ModelFormat::FixedMps;
  return ModelFormat::Auto;
}

bool checkReadable(const std::string& path, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = path + ": is a directory";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  return true;
}

bool readModelFile(const std::string& path, ModelFormat format, HostModel& out,
                   std::string& error, const ReadOptions& options) {
  if (format == ModelFormat::Auto) format = formatFromPath(path);
  if (format == ModelFormat::Auto) {
    error = path + ": the format cannot be told from the name";
    return false;
  }
  if (format != ModelFormat::MathProg) {
    const zsolver_readers::ModelFileFormat as =
        format == ModelFormat::CplexLp
            ? zsolver_readers::ModelFileFormat::CplexLp
        : format == ModelFormat::FreeMps
            ? zsolver_readers::ModelFileFormat::FreeMps
            : zsolver_readers::ModelFileFormat::FixedMps;
    LinearProgram lp;
    try {
      const zsolver_readers::ReadOutcome read =
          zsolver_readers::readModelFile(path, as, lp);
      if (!read.ok) {
        error = read.message;
        return false;
      }
      return translate(lp, options, out, error);
    } catch (const std::bad_alloc&) {
      error = "out of memory while reading the model";
      return false;
    }
  }
  std::size_t stack = kBaseStack;
  if (!mathProgStack(path, stack, error)) return false;
  ReadJob job{&path, &options, &out, &error};
  if (!runReader(&job, runReadJob, stack, path, error)) return false;
  return job.ok;
}

bool mathProgPostsolve(const std::string& path, const ReadOptions& options,
                       const std::vector<double>& x, bool integer,
                       std::string& output, std::string& error) {
  std::size_t stack = kBaseStack;
  if (!mathProgStack(path, stack, error)) return false;
  PostsolveJob job{&path, &options, &x, integer, &output, &error};
  if (!runReader(&job, runPostsolveJob, stack, path, error)) return false;
  return job.ok;
}

void applyModel(const HostModel& model, ZSolverSystem& system) {
  system.ResetBaseModel();
  system.SetMatrixA(model.rowCount, model.columnCount,
                    model.a.empty() ? nullptr : model.a.data());
  system.SetMatrixB(static_cast<unsigned>(model.b.size()),
                    model.b.empty() ? nullptr : model.b.data());
  system.SetMatrixC(static_cast<unsigned>(model.c.size()),
                    model.c.empty() ? nullptr : model.c.data());
  system.SetRelations(
      static_cast<unsigned>(model.relations.size()),
      model.relations.empty() ? nullptr : model.relations.data());
  system.SetIntegerVariables(
      static_cast<unsigned>(model.integerVariables.size()),
      model.integerVariables.empty() ? nullptr : model.integerVariables.data());
  system.SetBinaryVariables(
      static_cast<unsigned>(model.binaryVariables.size()),
      model.binaryVariables.empty() ? nullptr : model.binaryVariables.data());
  for (const auto& [j, v] : model.upperBounds) system.SetUpperBound(j, v);
  for (const auto& [j, v] : model.lowerBounds) system.SetLowerBound(j, v);
  system.SetObjectiveConstaint(model.objectiveConstant);
  system.publicSetting.objectiveSense = model.objectiveSense;
  system.publicSetting.assumeNonNegative = model.assumeNonNegative ? 1 : 0;
}

}  // namespace zsolve
