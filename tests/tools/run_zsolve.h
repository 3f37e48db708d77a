// Test helper: runs the zsolve program as a user does, its standard output
// and standard error captured in temporary files.
#ifndef ZSOLVE_TESTS_RUN_ZSOLVE_H
#define ZSOLVE_TESTS_RUN_ZSOLVE_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json.h"

extern char** environ;

namespace zsolve_testing {

struct Ran {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file name in the test's temporary folder that no other process running
// the same tests uses at the same time.
inline std::string scratchPath(const std::string& name) {
  return testing::TempDir() + "zsolve_" + std::to_string(getpid()) + "_" + name;
}

// Starts zsolve with args, its output into two temporary files. With
// interrupt set, sends SIGINT once the solve has begun: the run must use
// --step, whose first line on standard error comes after the handler is in
// place.
// With stdinPath set, standard input reads that file.
inline Ran runZsolve(const std::vector<std::string>& args,
                     bool interrupt = false, int interruptAfterMs = 200,
                     const std::string& stdinPath = "/dev/null") {
  static int counter = 0;
  const std::string base = testing::TempDir() + "zsolve_run_" +
                           std::to_string(getpid()) + "_" +
                           std::to_string(counter++);
  const std::string outPath = base + ".out";
  const std::string errPath = base + ".err";
  std::vector<std::string> argvStore = {ZSOLVE_PROGRAM};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Ran run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) !=
      0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (interrupt) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (slurp(errPath).find("pass 1:") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMs));
    kill(pid, SIGINT);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

// Runs zsolve with --format json and parses its output; the exit code must
// be expectedCode.
inline testjson::Value runJson(std::vector<std::string> args,
                               int expectedCode = 0) {
  args.push_back("--format");
  args.push_back("json");
  const Ran run = runZsolve(args);
  EXPECT_EQ(run.code, expectedCode) << run.err;
  try {
    return testjson::parse(run.out);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << "\n" << run.out;
    return {};
  }
}

}  // namespace zsolve_testing

#endif  // ZSOLVE_TESTS_RUN_ZSOLVE_H
