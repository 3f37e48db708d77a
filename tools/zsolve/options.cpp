/*
 * Turns the command line into an Options record and supplies the help text. parseOptions wraps
 * each argument in an Argument and offers it to switchOption, settingOption and fileOption in
 * turn, until one reports Taken or Failed; what none of them recognises is the "--" marker, an
 * unknown option or the model path. Argument shares the loop index and the error string with
 * parseOptions by reference, so taking a separate value moves the loop past it. The first failure
 * ends parsing, with the message in error and options holding whatever was stored up to then.
 */
#include "options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zsolve {
namespace {

// A count or a number of seconds: digits only, 0 up to 2^31 - 1.
enum class Count { Ok, NotACount, TooLarge };

// Writes out only on Ok. The digit scan runs before strtoll because strtoll itself would accept
// leading spaces and a sign, so " 5", "+5" and "-1" are all NotACount.
Count parseInt(const std::string& text, std::int32_t& out) {
  if (text.empty()) return Count::NotACount;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return Count::NotACount;
  }
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // Two kinds of excess meet here: 2147483648 fits a long long and fails the comparison, while a
  // number of 30 digits overflows strtoll, which reports ERANGE. No lower bound is needed, since a
  // minus sign was refused above.
  if (errno == ERANGE || v > INT32_MAX) return Count::TooLarge;
  if (errno != 0 || *end != '\0') return Count::NotACount;
  out = static_cast<std::int32_t>(v);
  return Count::Ok;
}

// Accepts what strtod accepts, exponents and signs included, provided it consumes the whole text:
// "1.5x" stops at the x and fails. out is untouched on failure.
bool parseDouble(const std::string& text, double& out) {
  // Needed because strtod on an empty string returns 0 with end already at the terminator, which
  // would pass the checks below as a valid 0.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // "1e400" is caught by errno; "inf" and "nan" parse without an error, so only isfinite keeps
  // them out.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

// Returns a string literal, so the caller must not free it. The text is not generated from the
// option tables below: an option or default changed there has to be changed here by hand.
const char* usageText() {
  return R"(Usage: zsolve [OPTION]... [MODEL]

Solves the linear or mixed-integer program in MODEL with zsolver and prints
the answer, sensitivity and limits reports. Without MODEL it solves a small
built-in product-mix example.

A MathProg model's own output (printf, display) comes as under glpsol: what
the statements before "solve;" print before the reports, what those after it
print (on the solution, with its prices and statuses) after them; both on
standard error beside JSON or CSV.

Model files (MPS and LP read by zsolver, MathProg by GLPK), chosen by
extension unless given:
  .mps fixed MPS, .fmps/.freemps free MPS, .lp CPLEX LP,
  .mod/.mpl/.math GNU MathProg (.gz looked through); any other name, and
  "-" for standard input, needs --model-format
      --model-format F    fixed-mps, free-mps, lp or mathprog
      --data FILE         MathProg data file (MathProg models only); give it
                          again for more files, read in the order given

Settings:
      --maximize          maximise the objective (default: the model's sense)
      --minimize          minimise the objective
      --target VALUE      find a solution whose objective equals VALUE
      --max-iterations N  stop after N passes of the whole solve (default 0:
                          no limit); a pass is one simplex pivot, in the
                          relaxation or in any subproblem of the integer
                          search, or one step of the search itself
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
  -o, --output FILE       write the reports to FILE instead (a MathProg
                          model's output too, around them); the file is
                          opened before the solve
      --step              show each pass on standard error
      --help              show this help
      --version           show the versions of zsolve and of the library

Progress goes to standard error about once a second when it is a terminal:
the iterations; during an integer search the passes of the whole solve,
subproblems, open subproblems, incumbent, best bound and gap. Ctrl-C stops the solve and prints the reports; for an
integer model they show the best integer solution found, if any.

Exit status:
   0  optimal              1  infeasible           2  unbounded
   3  stopped at the iteration, time or subproblem limit
   4  the library refused the model (result 8, 11 or 12)
   5  the solve failed (result 9 or 10)
  64  bad command line (unknown option, bad value, a model name without a
      known extension and no --model-format, --data with a model that is
      not MathProg)
  65  the model file does not parse (the reader's message with the line), or
      MathProg nests brackets more than 1000 deep
  66  the model file is missing or unreadable
  73  the output file cannot be written
 130  interrupted by Ctrl-C
)";
}

namespace {

// The report format that --format names; false for any other word.
bool reportFormatNamed(const std::string& value, ReportFormat& format) {
  // The match is exact and case-sensitive, and format keeps its earlier value when no word
  // matches.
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
  // "mps" is a second spelling of "fixed-mps". No word selects ModelFormat::Auto, so naming a
  // format always overrides the choice by extension.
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

namespace {

// One argument of the command line: an option's name, and its value when
// given as "--name=value" or, when it needs one, as the next argument.
class Argument {
 public:
  // The option without any "=value" part, so that the groups can compare it whole and messages can
  // quote it.
  std::string name;
  std::string value;

  // Only arguments starting with "--" are split, so a model path such as a=b.mps stays whole. The
  // split is at the first '=': "--output=a=b" gives the name "--output" and the value "a=b". The
  // object keeps references to i and error and must not outlive them.
  Argument(int argc, char** argv, int& i, std::string& error)
      : name(argv[i]), argc_(argc), argv_(argv), i_(i), error_(error) {
    if (name.rfind("--", 0) == 0) {
      const std::size_t eq = name.find('=');
      if (eq != std::string::npos) {
        // Must come before the resize, which cuts the value off name.
        value = name.substr(eq + 1);
        name.resize(eq);
        hasValue_ = true;
      }
    }
  }
  // Takes the option's value from "--name=value" or the next argument.
  bool takeValue() {
    // An attached value wins even when empty, as in "--output=", and the next argument is then
    // left alone.
    if (hasValue_) return true;
    if (i_ + 1 >= argc_) {
      error_ = "option '" + name + "' needs a value";
      return false;
    }
    // Advances the loop index of parseOptions, so the value is not read again as an argument. The
    // value is taken whatever it looks like, which lets "--target -5" work. Call takeValue once
    // per option: a second call would consume another argument.
    value = argv_[++i_];
    return true;
  }
  // Always returns false, so a caller can set the message and fail in one expression.
  bool bad(const char* what) {
    error_ = "option '" + name + "': '" + value + "' is not " + what;
    return false;
  }
  // A count's value: a message for one that is not a count, and one that
  // says so for a count past 2^31 - 1.
  bool count(Count parsed, const char* what) {
    if (parsed == Count::Ok) return true;
    if (parsed == Count::TooLarge) {
      error_ = "option '" + name + "': " + value +
               " is too large (the largest is 2147483647)";
      return false;
    }
    return bad(what);
  }
  bool noValue() {
    if (!hasValue_) return true;
    error_ = "option '" + name + "' takes no value";
    return false;
  }

 private:
  int argc_;
  char** argv_;
  int& i_;
  std::string& error_;
  // Kept apart from value because an empty value can still have been given.
  bool hasValue_ = false;
};

// Whether the argument is one option of a group, and if so whether it was
// taken.
enum class Match { None, Taken, Failed };

// Never yields None: a recognised option with a bad value must end parsing, not be passed on and
// reported as unknown.
Match taken(bool ok) { return ok ? Match::Taken : Match::Failed; }

// The options that take no value.
Match switchOption(Argument& arg, Options& options, std::string& error) {
  // A recognised name sets exactly one of these two: flag for an on/off option, or sense to 1
  // (maximise) or 2 (minimise).
  bool* flag = nullptr;
  std::int32_t sense = 0;
  if (arg.name == "--help" || arg.name == "-h") {
    flag = &options.help;
  } else if (arg.name == "--version") {
    flag = &options.version;
  } else if (arg.name == "--maximize" || arg.name == "--maximise") {
    sense = 1;
  } else if (arg.name == "--minimize" || arg.name == "--minimise") {
    sense = 2;
  } else if (arg.name == "--ignore-integers") {
    flag = &options.ignoreIntegers;
  } else if (arg.name == "--free") {
    flag = &options.freeVariables;
  } else if (arg.name == "--step") {
    flag = &options.step;
  } else {
    return Match::None;
  }
  // Checked once for the whole group, before anything is stored, so "--step=1" fails without
  // setting step.
  if (!arg.noValue()) return Match::Failed;
  // A sense of 0 means none was given yet. Repeating the same direction is accepted; only the
  // opposite one conflicts.
  if (flag != nullptr) {
    *flag = true;
  } else if (options.sense != 0 && options.sense != sense) {
    error = "--maximize and --minimize cannot both be given";
    return Match::Failed;
  } else {
    options.sense = sense;
  }
  return Match::Taken;
}

// The library's settings that take a number.
Match settingOption(Argument& arg, Options& options) {
  if (arg.name == "--target") {
    if (!arg.takeValue()) return Match::Failed;
    if (!parseDouble(arg.value, options.target))
      return taken(arg.bad("a finite number"));
    // Recorded separately because 0 is a valid target and could not mark the option as absent.
    options.hasTarget = true;
  } else if (arg.name == "--max-iterations") {
    if (!arg.takeValue()) return Match::Failed;
    if (!arg.count(parseInt(arg.value, options.maxIterations),
                   "a count (0 or more)"))
      return Match::Failed;
  } else if (arg.name == "--time-limit") {
    if (!arg.takeValue()) return Match::Failed;
    if (!arg.count(parseInt(arg.value, options.timeLimit),
                   "a whole number of seconds"))
      return Match::Failed;
    options.hasTimeLimit = true;
  } else if (arg.name == "--max-subproblems") {
    if (!arg.takeValue()) return Match::Failed;
    if (!arg.count(parseInt(arg.value, options.maxSubproblems),
                   "a count (0 or more)"))
      return Match::Failed;
    options.hasMaxSubproblems = true;
  } else if (arg.name == "--int-tolerance") {
    if (!arg.takeValue()) return Match::Failed;
    // A relative gap: 1 or more would accept any integer solution at all.
    if (!parseDouble(arg.value, options.intTolerance) ||
        !(options.intTolerance >= 0.0 && options.intTolerance < 1.0)) {
      // By now parseDouble has already stored a number that is finite but out of range, such as
      // 1.5, so intTolerance must not be used after a failure.
      return taken(arg.bad("a relative gap from 0 up to, not including, 1"));
    }
    options.hasIntTolerance = true;
  } else {
    return Match::None;
  }
  return Match::Taken;
}

// The files and formats read and written.
Match fileOption(Argument& arg, Options& options) {
  if (arg.name == "-o" || arg.name == "--output") {
    if (!arg.takeValue()) return Match::Failed;
    if (arg.value.empty()) return taken(arg.bad("a file name"));
    // A repeated --output replaces the earlier name, whereas --data below collects its files in
    // the order given.
    options.outputPath = arg.value;
  } else if (arg.name == "--format") {
    if (!arg.takeValue()) return Match::Failed;
    if (!reportFormatNamed(arg.value, options.format))
      return taken(arg.bad("text, json or csv"));
  } else if (arg.name == "--model-format") {
    if (!arg.takeValue()) return Match::Failed;
    if (!modelFormatNamed(arg.value, options.modelFormat))
      return taken(arg.bad("fixed-mps, free-mps, lp or mathprog"));
  } else if (arg.name == "--data") {
    if (!arg.takeValue()) return Match::Failed;
    if (arg.value.empty()) return taken(arg.bad("a file name"));
    options.dataPaths.push_back(arg.value);
  } else {
    return Match::None;
  }
  return Match::Taken;
}

// The model file: one argument that is no option, or any after "--".
bool modelArgument(const std::string& path, Options& options,
                   std::string& error) {
  // An empty modelPath stands for no model named yet.
  if (!options.modelPath.empty()) {
    error = "more than one model file: '" + path + "'";
    return false;
  }
  options.modelPath = path;
  return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    Argument arg(argc, argv, i, error);
    Match match = switchOption(arg, options, error);
    if (match == Match::None) match = settingOption(arg, options);
    if (match == Match::None) match = fileOption(arg, options);
    if (match == Match::Failed) return false;
    if (match == Match::Taken) continue;
    // Must precede the test for a leading '-', which "--" would also meet. The inner loop advances
    // the same i to argc, so the outer loop ends too, and names starting with '-' can be given as
    // the model here.
    if (arg.name == "--") {
      for (++i; i < argc; ++i) {
        if (!modelArgument(argv[i], options, error)) return false;
      }
    } else if (arg.name.size() > 1 && arg.name[0] == '-') {
      // "-" alone is standard input.
      error = "unknown option '" + arg.name + "'";
      return false;
    } else if (!modelArgument(arg.name, options, error)) {
      return false;
    }
  }
  // Tested after the loop so that the conflict is found in whichever order the options came.
  if (options.sense != 0 && options.hasTarget) {
    error = "--target cannot be combined with --maximize or --minimize";
    return false;
  }
  return true;
}

}  // namespace zsolve
