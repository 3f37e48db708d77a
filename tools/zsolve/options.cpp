#include "options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zsolve {
namespace {

bool parseInt(const std::string& text, std::int32_t& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < 0 || v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool parseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

const char* usageText() {
  return R"(Usage: zsolve [OPTION]... [MODEL]

Solves the linear or mixed-integer program in MODEL with zsolver and prints
the answer, sensitivity and limits reports. Without MODEL it solves a small
built-in product-mix example.

Model files (read with GLPK's readers), chosen by extension unless given:
  .mps fixed MPS, .fmps/.freemps free MPS, .lp CPLEX LP,
  .mod/.mpl/.math GNU MathProg (.gz looked through); any other name, and
  "-" for standard input, needs --model-format
      --model-format F    fixed-mps, free-mps, lp or mathprog
      --data FILE         MathProg data file (MathProg models only)

Settings:
      --maximize          maximise the objective (default: the model's sense)
      --minimize          minimise the objective
      --target VALUE      find a solution whose objective equals VALUE
      --max-iterations N  stop after N simplex passes (default 0: no limit)
      --time-limit S      stop after S whole seconds (default 0: no limit)
      --max-subproblems N stop after N branch-and-bound expansions
                          (default 0: no limit)
      --int-tolerance T   relative gap to the best bound that ends the
                          integer search, 0 <= T < 1 (default 0: prove the
                          optimum; 0.01 stops within 1 %)
      --ignore-integers   solve the relaxation only
      --free              variables are free unless bounded: a lower bound
                          of 0 (every format's default) counts as none

Output:
      --format F          text (default), json or csv, on standard output
  -o, --output FILE       write the reports to FILE instead
      --relaxation        integer models: the sensitivity report of the root
                          relaxation, not of the model with its integers fixed
      --library-rows      list every row of the library's tableau (bound and
                          binary rows) in the sensitivity report
      --step              show each pass on standard error
      --help              show this help
      --version           show the versions of zsolve and of the library

Progress goes to standard error about once a second when it is a terminal:
subproblems, open subproblems, incumbent, best bound and gap during an
integer search. Ctrl-C stops the solve and prints the reports; for an
integer model they show the best integer solution found, if any.

Exit status:
   0  optimal              1  infeasible           2  unbounded
   3  stopped at the iteration, time or subproblem limit
   4  the library refused the model (result 8, 11 or 12)
   5  the solve failed (result 9 or 10)
  64  bad command line (unknown option, bad value, a model name without a
      known extension and no --model-format, --data with a model that is
      not MathProg)
  65  the model file does not parse (GLPK's message with the line), or
      MathProg nests brackets more than 1000 deep
  66  the model file is missing or unreadable
  73  the output file cannot be written
 130  interrupted by Ctrl-C
)";
}

namespace {

// The report format that --format names; false for any other word.
bool reportFormatNamed(const std::string& value, ReportFormat& format) {
  if (value == "text") {
    format = ReportFormat::Text;
  } else if (value == "json") {
    format = ReportFormat::Json;
  } else if (value == "csv") {
    format = ReportFormat::Csv;
  } else {
    return false;
  }
  return true;
}

// The model format that --model-format names; false for any other word.
bool modelFormatNamed(const std::string& value, ModelFormat& format) {
  if (value == "fixed-mps" || value == "mps") {
    format = ModelFormat::FixedMps;
  } else if (value == "free-mps") {
    format = ModelFormat::FreeMps;
  } else if (value == "lp") {
    format = ModelFormat::CplexLp;
  } else if (value == "mathprog") {
    format = ModelFormat::MathProg;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        hasValue = true;
      }
    }
    // Takes the option's value from "--name=value" or the next argument.
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) {
        error = "option '" + arg + "' needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    auto bad = [&](const char* what) {
      error = "option '" + arg + "': '" + value + "' is not " + what;
      return false;
    };
    auto noValue = [&]() {
      if (!hasValue) return true;
      error = "option '" + arg + "' takes no value";
      return false;
    };

    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return false;
      options.help = true;
    } else if (arg == "--version") {
      if (!noValue()) return false;
      options.version = true;
    } else if (arg == "--maximize" || arg == "--maximise") {
      if (!noValue()) return false;
      options.sense = 1;
    } else if (arg == "--minimize" || arg == "--minimise") {
      if (!noValue()) return false;
      options.sense = 2;
    } else if (arg == "--target") {
      if (!takeValue()) return false;
      if (!parseDouble(value, options.target)) return bad("a finite number");
      options.hasTarget = true;
    } else if (arg == "--max-iterations") {
      if (!takeValue()) return false;
      if (!parseInt(value, options.maxIterations))
        return bad("a count (0 or more)");
    } else if (arg == "--time-limit") {
      if (!takeValue()) return false;
      if (!parseInt(value, options.timeLimit))
        return bad("a whole number of seconds");
      options.hasTimeLimit = true;
    } else if (arg == "--max-subproblems") {
      if (!takeValue()) return false;
      if (!parseInt(value, options.maxSubproblems))
        return bad("a count (0 or more)");
      options.hasMaxSubproblems = true;
    } else if (arg == "--int-tolerance") {
      if (!takeValue()) return false;
      // A relative gap: 1 or more would accept any integer solution at all.
      if (!parseDouble(value, options.intTolerance) ||
          !(options.intTolerance >= 0.0 && options.intTolerance < 1.0)) {
        return bad("a relative gap from 0 up to, not including, 1");
      }
      options.hasIntTolerance = true;
    } else if (arg == "--ignore-integers") {
      if (!noValue()) return false;
      options.ignoreIntegers = true;
    } else if (arg == "--free") {
      if (!noValue()) return false;
      options.freeVariables = true;
    } else if (arg == "--relaxation") {
      if (!noValue()) return false;
      options.relaxation = true;
    } else if (arg == "--library-rows") {
      if (!noValue()) return false;
      options.libraryRows = true;
    } else if (arg == "-o" || arg == "--output") {
      if (!takeValue()) return false;
      if (value.empty()) return bad("a file name");
      options.outputPath = value;
    } else if (arg == "--step") {
      if (!noValue()) return false;
      options.step = true;
    } else if (arg == "--format") {
      if (!takeValue()) return false;
      if (!reportFormatNamed(value, options.format))
        return bad("text, json or csv");
    } else if (arg == "--model-format") {
      if (!takeValue()) return false;
      if (!modelFormatNamed(value, options.modelFormat))
        return bad("fixed-mps, free-mps, lp or mathprog");
    } else if (arg == "--data") {
      if (!takeValue()) return false;
      options.dataPath = value;
    } else if (arg == "--") {
      for (++i; i < argc; ++i) {
        if (!options.modelPath.empty()) {
          error = std::string("more than one model file: '") + argv[i] + "'";
          return false;
        }
        options.modelPath = argv[i];
      }
    } else if (arg.size() > 1 && arg[0] == '-') {  // "-" is standard input
      error = "unknown option '" + arg + "'";
      return false;
    } else {
      if (!options.modelPath.empty()) {
        error = "more than one model file: '" + arg + "'";
        return false;
      }
      options.modelPath = arg;
    }
  }
  if (options.sense != 0 && options.hasTarget) {
    error = "--target cannot be combined with --maximize or --minimize";
    return false;
  }
  return true;
}

}  // namespace zsolve
