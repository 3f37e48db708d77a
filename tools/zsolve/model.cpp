#include "model.h"

#include <glpk.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <sstream>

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

// Runs the GLPK reader for the format into prob; false with GLPK's message.
// fatal is set when GLPK hit a fatal error: its environment, prob included,
// has then been freed.
bool readWithGlpk(glp_prob* prob, const std::string& path, ModelFormat format,
                  const ReadOptions& options, std::string& error, bool& fatal) {
  GlpkCapture capture;
  glp_term_hook(&GlpkCapture::onTerminal, &capture);
  glp_error_hook(&GlpkCapture::onError, &capture);
  glp_tran* tran = nullptr;
  int rc = 0;
  if (setjmp(capture.fatal) != 0) {
    // GLPK's state is unusable after a fatal error: drop all of it.
    glp_free_env();
    error = glpkMessage(capture.text);
    fatal = true;
    return false;
  }
  switch (format) {
    case ModelFormat::FixedMps:
    case ModelFormat::Auto:
      rc = glp_read_mps(prob, GLP_MPS_DECK, nullptr, path.c_str());
      break;
    case ModelFormat::FreeMps:
      rc = glp_read_mps(prob, GLP_MPS_FILE, nullptr, path.c_str());
      break;
    case ModelFormat::CplexLp:
      rc = glp_read_lp(prob, nullptr, path.c_str());
      break;
    case ModelFormat::MathProg:
      tran = glp_mpl_alloc_wksp();
      rc = glp_mpl_read_model(tran, path.c_str(),
                              options.dataFile.empty() ? 0 : 1);
      if (rc == 0 && !options.dataFile.empty()) {
        rc = glp_mpl_read_data(tran, options.dataFile.c_str());
      }
      if (rc == 0) rc = glp_mpl_generate(tran, nullptr);
      if (rc == 0) glp_mpl_build_prob(tran, prob);
      glp_mpl_free_wksp(tran);
      break;
  }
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
  m.relations.push_back(relation);
  m.rowNames.push_back(name);
  m.boundRows.push_back(bound);
  m.rowSource.push_back(source);
  ++m.rowCount;
}

void addBoundRow(HostModel& m, unsigned j, double rhs,
                 ZSolverSetting::RelationType relation) {
  const std::size_t start = m.a.size();
  m.a.resize(start + m.columnCount, 0.0);
  m.a[start + j] = 1.0;
  m.b.push_back(rhs);
  m.relations.push_back(relation);
  m.rowNames.push_back(m.columnNames[j]);
  m.boundRows.push_back(true);
  m.rowSource.push_back(j);
  ++m.rowCount;
}

// Number of rows the translation will produce: the dense matrix is checked
// against the library's 32-bit element count before it is allocated.
std::uint64_t countRows(glp_prob* prob) {
  std::uint64_t rows = 0;
  const int m = glp_get_num_rows(prob);
  for (int i = 1; i <= m; ++i) {
    const int type = glp_get_row_type(prob, i);
    if (type == GLP_DB && glp_get_row_lb(prob, i) != glp_get_row_ub(prob, i)) {
      rows += 2;
    } else if (type != GLP_FR) {
      rows += 1;
    }
  }
  const int n = glp_get_num_cols(prob);
  for (int j = 1; j <= n; ++j) {
    if (glp_get_col_kind(prob, j) == GLP_BV) continue;
    const int type = glp_get_col_type(prob, j);
    const double lb = glp_get_col_lb(prob, j);
    const double ub = glp_get_col_ub(prob, j);
    if (type == GLP_FX || (type == GLP_DB && lb == ub)) {
      rows += 1;
      continue;
    }
    if ((type == GLP_LO || type == GLP_DB) && lb != 0.0) rows += 1;
    if (type == GLP_UP || type == GLP_DB) rows += 1;
  }
  return rows;
}

bool translate(glp_prob* prob, const ReadOptions& options, HostModel& out,
               std::string& error) {
  out = HostModel();
  const char* probName = glp_get_prob_name(prob);
  out.name = probName != nullptr ? probName : "";
  const int m = glp_get_num_rows(prob);
  const int n = glp_get_num_cols(prob);
  const std::uint64_t rows = countRows(prob);
  if (rows * static_cast<std::uint64_t>(n) > 0xFFFFFFFFull) {
    error = "the model needs " + std::to_string(rows) + " rows by " +
            std::to_string(n) +
            " columns, more dense matrix entries than the library can hold";
    return false;
  }
  out.columnCount = static_cast<unsigned>(n);
  out.objectiveSense = glp_get_obj_dir(prob) == GLP_MAX ? 1 : 2;
  out.objectiveConstant = glp_get_obj_coef(prob, 0);
  out.assumeNonNegative = !options.freeVariables;
  out.c.resize(out.columnCount);
  for (int j = 1; j <= n; ++j) {
    out.c[j - 1] = glp_get_obj_coef(prob, j);
    const char* name = glp_get_col_name(prob, j);
    out.columnNames.push_back(name != nullptr ? name : "C" + std::to_string(j));
  }
  out.a.reserve(static_cast<std::size_t>(rows) * out.columnCount);

  std::vector<int> index(static_cast<std::size_t>(n) + 1);
  std::vector<double> value(static_cast<std::size_t>(n) + 1);
  std::vector<double> row(out.columnCount);
  for (int i = 1; i <= m; ++i) {
    const int type = glp_get_row_type(prob, i);
    if (type == GLP_FR) continue;  // constrains nothing
    std::fill(row.begin(), row.end(), 0.0);
    const int len = glp_get_mat_row(prob, i, index.data(), value.data());
    for (int k = 1; k <= len; ++k) row[index[k] - 1] = value[k];
    const char* rowName = glp_get_row_name(prob, i);
    const std::string name =
        rowName != nullptr ? rowName : "R" + std::to_string(i);
    const double lb = glp_get_row_lb(prob, i);
    const double ub = glp_get_row_ub(prob, i);
    const unsigned source = static_cast<unsigned>(i - 1);
    if (type == GLP_FX || (type == GLP_DB && lb == ub)) {
      addRow(out, row, lb, ZSolverSetting::Equal, name, false, source);
    } else {
      if (type == GLP_LO || type == GLP_DB) {
        addRow(out, row, lb, ZSolverSetting::GreaterEqual, name, false, source);
      }
      if (type == GLP_UP || type == GLP_DB) {
        addRow(out, row, ub, ZSolverSetting::LessEqual, name, false, source);
      }
    }
  }

  for (int col = 1; col <= n; ++col) {
    const unsigned j = static_cast<unsigned>(col - 1);
    const int kind = glp_get_col_kind(prob, col);
    if (kind == GLP_BV) {
      out.binaryVariables.push_back(j);
      continue;
    }
    if (kind == GLP_IV) out.integerVariables.push_back(j);
    const int type = glp_get_col_type(prob, col);
    const double lb = glp_get_col_lb(prob, col);
    const double ub = glp_get_col_ub(prob, col);
    if (type == GLP_FX || (type == GLP_DB && lb == ub)) {
      if (lb != 0.0) out.lowerBounds.emplace_back(j, lb);
      out.upperBounds.emplace_back(j, ub);
      addBoundRow(out, j, lb, ZSolverSetting::Equal);
      continue;
    }
    if (type == GLP_FR || type == GLP_UP) {
      out.lowerBounds.emplace_back(j, -kInfinity);
    } else if (lb != 0.0) {
      out.lowerBounds.emplace_back(j, lb);
      addBoundRow(out, j, lb, ZSolverSetting::GreaterEqual);
    }
    if (type == GLP_UP || type == GLP_DB) {
      out.upperBounds.emplace_back(j, ub);
      addBoundRow(out, j, ub, ZSolverSetting::LessEqual);
    }
  }
  return true;
}

}  // namespace

ModelFormat formatFromPath(const std::string& path) {
  std::string p = lowerCase(path);
  if (endsWith(p, ".gz")) p.resize(p.size() - 3);
  if (endsWith(p, ".lp")) return ModelFormat::CplexLp;
  if (endsWith(p, ".mod") || endsWith(p, ".mpl") || endsWith(p, ".math")) {
    return ModelFormat::MathProg;
  }
  if (endsWith(p, ".fmps") || endsWith(p, ".freemps"))
    return ModelFormat::FreeMps;
  return ModelFormat::FixedMps;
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
  std::unique_ptr<glp_prob, void (*)(glp_prob*)> prob(glp_create_prob(),
                                                      glp_delete_prob);
  bool fatal = false;
  if (!readWithGlpk(prob.get(), path, format, options, error, fatal)) {
    if (fatal) prob.release();  // freed with GLPK's environment
    return false;
  }
  try {
    return translate(prob.get(), options, out, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while building the model";
    return false;
  }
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
