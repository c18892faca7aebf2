/*
 * Starts the program as a child process and collects its outcome. The constructor writes the input
 * file, builds the arguments and forks; the child redirects its streams, changes directory, sets
 * its environment and signals, then execs, while the parent keeps the child's id. `finish` waits
 * and marks the child as reaped, and the destructor kills and reaps a child that was never waited
 * for. `run_program` joins start, wait and the reading of both output files.
 */
#include "tests/app/cli/running_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

RunningProgram::RunningProgram(const std::filesystem::path& directory,
                               const std::vector<std::string>& arguments,
                               const ProgramStart& start) {
  // The input is written in full before the fork, so the child reads a complete file.
  write_test_file(streams_.path() / "in", start.input);
  // execv takes non-const pointers but does not change them; the vector is built before fork and
  // used only by exec.
  std::vector<char*> argv{const_cast<char*>(SONGSAVER_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string in = (streams_.path() / "in").string();
  const std::string out = (streams_.path() / "out").string();
  const std::string err = (streams_.path() / "err").string();
  child_ = fork();
  // The parent returns here, as does a failed fork with -1; every later method skips a child_ that
  // is not positive.
  if (child_ != 0) return;
  const auto redirect = [](const std::string& path, int flags, int target) {
    const int descriptor = open(path.c_str(), flags, 0600);
    // Any failure in the child ends it with 127 through _exit, so the parent's cleanup never runs
    // in the child.
    if (descriptor < 0 || dup2(descriptor, target) < 0) _exit(127);
    close(descriptor);
  };
  redirect(in, O_RDONLY, STDIN_FILENO);
  redirect(out, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
  redirect(err, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
  if (chdir(directory.c_str()) != 0) _exit(127);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // The record of saved songs is this run's own unless the test names one.
  const std::string state = (streams_.path() / "state").string();
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  // The test's variables are set after the defaults, so they override XDG_STATE_HOME.
  for (const auto& [name, value] : start.environment) setenv(name.c_str(), value.c_str(), 1);
  // Whatever the test runner ignores, the program meets the stop signals as a shell's child.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
  if (start.ignored_signal != 0) signal(start.ignored_signal, SIG_IGN);
  execv(argv[0], argv.data());
  _exit(127);
}

RunningProgram::~RunningProgram() {
  // A child already reaped by `finish` is not killed.
  if (child_ > 0 && !finished_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

void RunningProgram::send(int signal_number) const {
  if (child_ > 0) kill(child_, signal_number);
}

int RunningProgram::finish() {
  int status = -1;
  if (child_ > 0 && waitpid(child_, &status, 0) == child_) finished_ = true;
  return status;
}

ProgramRun run_program(const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments, const ProgramStart& start) {
  RunningProgram program(directory, arguments, start);
  const int status = program.finish();
  // A child ended by a signal gives -1 instead of an exit status.
  return {.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          .out = program.out(),
          .err = program.err()};
}
