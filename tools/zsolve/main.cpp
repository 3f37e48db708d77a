// zsolve: reads a model file (or takes the built-in example), hands it to
// the library as a spreadsheet host does, drives the solve and prints the
// answer, sensitivity and limits reports.
//
// The solve runs with stepEachPass set: every NextStep is one pass (a pivot,
// or one step of the integer search), so Ctrl-C, the progress line and
// --step are served between two passes, and the library's time limit is
// checked after every pass (without stepEachPass one NextStep runs the whole
// solve and never sees its time limit). The limits stay the library's own:
// it counts the iterations and reports 5, 6 or 7 itself, exactly as it does
// when it runs without returning; zsolve stops at the first limit result.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "example.h"
#include "model.h"
#include "options.h"
#include "report.h"
#include "zsolver/version.h"
#include "zsolver/zsolver.h"

namespace {

// Exit codes (listed in --help and the README).
enum ExitCode {
  kExitOptimal = 0,
  kExitInfeasible = 1,
  kExitUnbounded = 2,
  kExitLimit = 3,
  kExitRefused = 4,
  kExitFailed = 5,
  kExitUsage = 64,
  kExitParse = 65,
  kExitNoInput = 66,
  kExitCannotWrite = 73,
  kExitInterrupted = 130
};

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) { interrupted = 1; }

int exitCodeFor(ZSolverResult r) {
  switch (r) {
    case Optimal:
    case OptimalAlternative:
      return kExitOptimal;
    case Infeasible:
      return kExitInfeasible;
    case Unbounded:
      return kExitUnbounded;
    case IterationLimit:
    case TimeLimit:
    case SubproblemLimit:
      return kExitLimit;
    case InvalidModel:
    case BoundsConflict:
    case BinaryBoundsConflict:
      return kExitRefused;
    default:
      return kExitFailed;
  }
}

void refusal(ZSolverResult r, const ZSolverSystem& system,
             const zsolve::HostModel& model) {
  std::cerr << "zsolve: the library refused the model: result "
            << static_cast<int>(r) << " (" << zsolve::resultName(r) << "): ";
  const std::string reason =
      r == InvalidModel ? system.GetFailureReason() : std::string();
  if (r == InvalidModel && model.columnCount == 0) {
    std::cerr << "the model has no variables";
  } else if (!reason.empty()) {
    std::cerr << reason;  // the library names the argument
  } else {
    std::cerr << zsolve::resultWords(r);
  }
  std::cerr << '\n';
}

// The search's state in one line: "12 subproblems, 5 open, incumbent 1392,
// bound 1400.5, gap 0.61 %" ("no incumbent" before the first one).
std::string searchState(const ZSolverSystem& system) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%d subproblems, %d open, ",
                system.GetSubproblemCount(), system.GetOpenNodeCount());
  std::string line = buf;
  if (system.HasIncumbent()) {
    std::snprintf(buf, sizeof buf, "incumbent %.10g, ",
                  system.GetIncumbentValue());
    line += buf;
  } else {
    line += "no incumbent, ";
  }
  double bound = 0.0;
  try {
    bound = system.GetBestBound();
  } catch (const std::exception&) {
  }
  std::snprintf(buf, sizeof buf, "bound %.10g", bound);
  line += buf;
  if (system.HasIncumbent()) {
    line += ", gap " + zsolve::percentText(system.GetRelativeGap());
  }
  return line;
}

// The progress line on a terminal: rewritten in place about once a second.
// During the integer search it shows the passes of the whole solve and the
// search's state; before, the simplex passes.
class Progress {
 public:
  explicit Progress(bool enabled) : enabled_(enabled), last_(Clock::now()) {}
  void tick(const ZSolverSystem& system, int passes) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now - last_ < std::chrono::seconds(1)) return;
    last_ = now;
    if (system.GetSubproblemCount() > 0) {
      std::fprintf(stderr, "\rzsolve: %.0f s, %d passes, %s\033[K",
                   system.GetTotalTime(), passes, searchState(system).c_str());
    } else {
      std::fprintf(stderr, "\rzsolve: %.0f s, %d iterations\033[K",
                   system.GetTotalTime(), system.GetIteration());
    }
    std::fflush(stderr);
    shown_ = true;
  }
  void finish() {
    if (shown_) std::fputs("\n", stderr);
    shown_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point last_;
};

// --step: one line per simplex pass of the relaxation, then one line per
// expanded subproblem of the integer search (and one for the pass that
// ends it).
class StepLog {
 public:
  void show(int pass, ZSolverResult r, const ZSolverSystem& system) {
    const int expanded = system.GetSubproblemCount();
    if (expanded == 0) {
      std::string objective = "-";
      try {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.10g", system.GetOptimalValue());
        objective = buf;
      } catch (const std::exception&) {
      }
      std::fprintf(stderr, "pass %d: result %d, iteration %d, objective %s\n",
                   pass, static_cast<int>(r), system.GetIteration(),
                   objective.c_str());
      return;
    }
    if (expanded == shown_ && r == InProgress) return;
    shown_ = expanded;
    std::fprintf(stderr, "pass %d: result %d, subproblem %d: %s\n", pass,
                 static_cast<int>(r), expanded, searchState(system).c_str());
  }

 private:
  int shown_ = 0;
};

// Standard input ("-") copied to a temporary file, which the readers
// need; removed when the program ends.
class StdinCopy {
 public:
  ~StdinCopy() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // False with a message when the copy cannot be made.
  bool make(std::string& error) {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir != nullptr && *dir ? dir : "/tmp") +
                       "/zsolve-stdin-XXXXXX";
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) {
      error =
          "cannot copy standard input: " + std::string(std::strerror(errno));
      return false;
    }
    path_ = tmpl;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0 || write(fd, buffer, static_cast<std::size_t>(got)) != got) {
        error =
            "cannot copy standard input: " + std::string(std::strerror(errno));
        close(fd);
        return false;
      }
    }
    close(fd);
    return true;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool isMathProg(const zsolve::Options& options) {
  if (options.modelPath.empty()) return false;
  if (options.modelFormat != zsolve::ModelFormat::Auto)
    return options.modelFormat == zsolve::ModelFormat::MathProg;
  return zsolve::formatFromPath(options.modelPath) ==
         zsolve::ModelFormat::MathProg;
}

// The readers' messages name the file they read: the temporary copy of standard
// input is shown as "-".
std::string withName(std::string text, const std::string& from,
                     const std::string& to) {
  if (from == to || from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The checks on the model file's name and format that need no reading: an
// unknown extension and --data on a model that is not MathProg are usage
// errors.
bool checkInputOptions(const zsolve::Options& options, std::string& error) {
  zsolve::ModelFormat format = options.modelFormat;
  if (format == zsolve::ModelFormat::Auto) {
    if (options.modelPath == "-") {
      error =
          "standard input has no name to tell its format by: give "
          "--model-format";
      return false;
    }
    format = zsolve::formatFromPath(options.modelPath);
    if (format == zsolve::ModelFormat::Auto) {
      error = "cannot tell the format of '" + options.modelPath +
              "' from its name (.mps, .fmps, .freemps, .lp, .mod, .mpl, "
              ".math, or any of them .gz): give --model-format";
      return false;
    }
  }
  if (!options.dataPaths.empty() && format != zsolve::ModelFormat::MathProg) {
    error = "--data needs a MathProg model file";
    return false;
  }
  return true;
}

// The model the options name (or the built-in example) in model, and the
// name the reports give it in source; modelPath becomes the file GLPK
// reads. False with the exit code when it cannot be had.
bool loadModel(const zsolve::Options& options, StdinCopy& stdinCopy,
               std::string& modelPath, zsolve::HostModel& model,
               std::string& source, int& exitCode) {
  std::string error;
  modelPath = options.modelPath;
  if (options.modelPath.empty()) {
    if (!options.dataPaths.empty()) {
      std::cerr << "zsolve: --data needs a MathProg model file\nTry 'zsolve "
                   "--help'.\n";
      exitCode = kExitUsage;
      return false;
    }
    model = zsolve::builtinExample();
    if (options.freeVariables) {
      zsolve::fromProgram(model.program, true, model, error);
      model.name = zsolve::builtinExample().name;
    }
    source = model.name;
    return true;
  }
  if (!checkInputOptions(options, error)) {
    std::cerr << "zsolve: " << error << "\nTry 'zsolve --help'.\n";
    exitCode = kExitUsage;
    return false;
  }
  if (options.modelPath == "-") {
    if (!stdinCopy.make(error)) {
      std::cerr << "zsolve: " << error << '\n';
      exitCode = kExitNoInput;
      return false;
    }
    modelPath = stdinCopy.path();
  }
  if (!zsolve::checkReadable(modelPath, error)) {
    std::cerr << "zsolve: cannot read " << error << '\n';
    exitCode = kExitNoInput;
    return false;
  }
  for (const std::string& data : options.dataPaths) {
    if (!zsolve::checkReadable(data, error)) {
      std::cerr << "zsolve: cannot read " << error << '\n';
      exitCode = kExitNoInput;
      return false;
    }
  }
  zsolve::ReadOptions read;
  read.freeVariables = options.freeVariables;
  read.dataFiles = options.dataPaths;
  if (!zsolve::readModelFile(modelPath, options.modelFormat, model, error,
                             read)) {
    std::cerr << "zsolve: " << options.modelPath << " is not a valid model:\n"
              << withName(error, modelPath, options.modelPath) << '\n';
    exitCode = kExitParse;
    return false;
  }
  source = options.modelPath;
  return true;
}

// Whether the solve runs the integer search: --max-iterations then counts
// the passes of the whole solve, which zsolve does itself (the library's own
// limit counts the passes of each subproblem).
bool searchesIntegers(const zsolve::Options& options,
                      const zsolve::HostModel& model) {
  return !options.ignoreIntegers && model.hasIntegers();
}

// The command line's settings in the system's public block.
void applySettings(const zsolve::Options& options,
                   const zsolve::HostModel& model, ZSolverSystem& system) {
  PublicSetting& s = system.publicSetting;
  if (options.sense != 0) s.objectiveSense = options.sense;
  if (options.hasTarget) {
    s.objectiveSense = 3;
    s.targetValue = options.target;
  }
  s.maxIterations =
      searchesIntegers(options, model) ? 0 : options.maxIterations;
  if (options.hasTimeLimit) s.maxTimeSeconds = options.timeLimit;
  // An exact search unless asked otherwise: no subproblem limit, no gap.
  s.maxSubproblems = options.hasMaxSubproblems ? options.maxSubproblems : 0;
  s.integerTolerance = options.hasIntTolerance ? options.intTolerance : 0.0;
  s.ignoreIntegers = options.ignoreIntegers ? 1 : 0;
  s.stepEachPass = 1;
}

// One pass after another until the solve ends, Ctrl-C stops it (stopped
// set) or passLimit passes have run (result 5, the iteration limit; 0: no
// limit); the progress line or --step's log on standard error. passes
// receives the number of passes.
ZSolverResult runSolve(const zsolve::Options& options, ZSolverSystem& system,
                       int passLimit, bool& stopped, int& passes) {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the program at once
  struct sigaction previous {};
  sigaction(SIGINT, &action, &previous);

  Progress progress(!options.step && isatty(STDERR_FILENO) == 1);
  StepLog steps;
  stopped = false;
  int pass = 0;
  ZSolverResult result = InProgress;
  for (;;) {
    if (interrupted) {
      stopped = true;
      break;
    }
    result = system.NextStep();
    ++pass;
    if (options.step) steps.show(pass, result, system);
    if (result != InProgress) break;
    if (passLimit > 0 && pass >= passLimit) {
      result = IterationLimit;
      break;
    }
    progress.tick(system, pass);
  }
  progress.finish();
  passes = pass;
  sigaction(SIGINT, &previous, nullptr);
  return result;
}

// Where the reports go: standard output, or -o's file, which is opened
// (and emptied) before the solve, so that a path that cannot be written
// fails at once rather than after the whole solve.
class Destination {
 public:
  // False with a message on standard error when -o's file cannot be made.
  bool open(const zsolve::Options& options) {
    path_ = options.outputPath;
    if (path_.empty()) return true;
    file_.open(path_, std::ios::binary | std::ios::trunc);
    if (!file_) return failed();
    return true;
  }
  std::ostream& stream() {
    return path_.empty() ? static_cast<std::ostream&>(std::cout) : file_;
  }
  // Flushes (and closes the file); false with a message when the writing
  // failed.
  bool close() {
    if (path_.empty()) {
      std::cout.flush();
      return true;
    }
    file_.close();
    return file_ ? true : failed();
  }

 private:
  bool failed() {
    std::cerr << "zsolve: cannot write " << path_ << ": "
              << std::strerror(errno) << '\n';
    return false;
  }
  std::string path_;
  std::ofstream file_;
};

// What a MathProg model printed: in the text report's stream under a
// heading, apart from a JSON or CSV one (on standard error, so that the
// report stays one document).
void showMathProgText(const zsolve::Options& options, Destination& to,
                      const char* heading, const std::string& printed) {
  if (printed.empty()) return;
  if (options.format == zsolve::ReportFormat::Text) {
    to.stream() << heading << printed;
  } else {
    std::cerr << printed;
    std::cerr.flush();
  }
}

// What a MathProg model prints after "solve;", run on the solution.
void mathProgOutput(const zsolve::Options& options,
                    const std::string& modelPath,
                    const zsolve::HostModel& model,
                    const zsolve::SolveOutcome& outcome, Destination& to) {
  std::string printed;
  std::string error;
  zsolve::ReadOptions read;
  read.freeVariables = options.freeVariables;
  read.dataFiles = options.dataPaths;
  if (!zsolve::mathProgPostsolve(modelPath, read, outcome.x,
                                 outcome.integerSearch, printed, error)) {
    std::cerr << "zsolve: the statements after solve; failed:\n"
              << withName(error, modelPath, options.modelPath) << '\n';
    return;
  }
  // The statements before "solve;" ran again on the way: their output was
  // shown before the solve.
  const std::string& before = model.printedBeforeSolve;
  if (printed.compare(0, before.size(), before) == 0)
    printed.erase(0, before.size());
  showMathProgText(options, to, "\nMathProg output\n", printed);
}

// The last word on standard error after Ctrl-C or a failed solve, and the
// exit code.
int finish(ZSolverResult result, bool stopped, const ZSolverSystem& system,
           const zsolve::SolveOutcome& outcome) {
  if (stopped) {
    std::cerr << "zsolve: interrupted after " << outcome.iterations
              << " iterations and " << outcome.subproblems << " subproblems; "
              << (!outcome.integerSearch
                      ? "the reports show the solution at hand"
                  : outcome.haveIncumbent
                      ? "the reports show the best integer solution found"
                      : "no integer solution was found")
              << '\n';
    return kExitInterrupted;
  }
  if (result == Failed || result == OutOfMemory) {
    std::cerr << "zsolve: the solve failed: result " << static_cast<int>(result)
              << " (" << zsolve::resultName(result) << ")";
    const std::string reason =
        result == Failed ? system.GetFailureReason() : std::string();
    if (!reason.empty()) std::cerr << ": " << reason;
    std::cerr << '\n';
  }
  return exitCodeFor(result);
}

}  // namespace

int main(int argc, char** argv) {
  zsolve::Options options;
  std::string error;
  if (!zsolve::parseOptions(argc, argv, options, error)) {
    std::cerr << "zsolve: " << error << "\nTry 'zsolve --help'.\n";
    return kExitUsage;
  }
  if (options.help) {
    std::cout << zsolve::usageText();
    return kExitOptimal;
  }
  if (options.version) {
    // The library's own answer: the one that is loaded may be newer than
    // the headers zsolve was built with.
    std::cout << "zsolve " << ZSOLVER_VERSION_STRING << " (libzsolver "
              << ZSolverVersion(nullptr, nullptr, nullptr) << ")\n";
    return kExitOptimal;
  }

  zsolve::HostModel model;
  std::string source;
  StdinCopy stdinCopy;
  std::string modelPath;  // the file the readers read
  int exitCode = kExitOptimal;
  if (!loadModel(options, stdinCopy, modelPath, model, source, exitCode))
    return exitCode;

  Destination destination;
  if (!destination.open(options)) return kExitCannotWrite;
  showMathProgText(options, destination, "MathProg output before solve;\n",
                   model.printedBeforeSolve);
  if (options.format == zsolve::ReportFormat::Text &&
      !model.printedBeforeSolve.empty()) {
    destination.stream() << '\n';
  }
  destination.stream().flush();

  ZSolverSystem system;
  ZSolverResult result = zsolve::applyModel(model, system);
  if (result != InProgress) {
    refusal(result, system, model);
    return exitCodeFor(result);
  }
  applySettings(options, model, system);

  try {
    result = system.SetupProblem();
  } catch (const std::bad_alloc&) {
    std::cerr << "zsolve: out of memory setting up the model\n";
    return kExitFailed;
  }
  if (result != InProgress) {
    refusal(result, system, model);
    return exitCodeFor(result);
  }

  bool stopped = false;
  int passes = 0;
  result =
      runSolve(options, system,
               searchesIntegers(options, model) ? options.maxIterations : 0,
               stopped, passes);
  if (result == BoundsConflict || result == BinaryBoundsConflict) {
    refusal(result, system, model);
    return kExitRefused;
  }
  zsolve::SolveOutcome outcome;
  try {
    outcome = zsolve::collectOutcome(system, model, result, stopped, source);
  } catch (const std::exception& e) {
    std::cerr << "zsolve: reading the results failed: " << e.what() << '\n';
    return kExitFailed;
  }
  outcome.passes = passes;
  zsolve::writeReports(destination.stream(), options.format, model, outcome);
  if (isMathProg(options) && outcome.haveSolution && !stopped &&
      zsolve::isOptimal(result)) {
    mathProgOutput(options, modelPath, model, outcome, destination);
  }
  if (!destination.close()) return kExitCannotWrite;
  return finish(result, stopped, system, outcome);
}
