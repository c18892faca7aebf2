#pragma once
// The real program run as a shell runs it, without a display (DISPLAY unset, the X11
// platform asked for, so a window system touched would fail it): its standard input from a
// text, its standard output and error into files, its record of saved songs in a folder of
// its own (XDG_STATE_HOME) unless the test's environment names one.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temporary_directory.h"

struct ProgramStart {
  std::string input = {};                                             // its standard input
  std::vector<std::pair<std::string, std::string>> environment = {};  // variables added
  int ignored_signal = 0;  // a signal it is started to ignore, as nohup does; 0 for none
};

class RunningProgram {
 public:
  // Starts the program in `directory` with `arguments`.
  RunningProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                 const ProgramStart& start = {});
  // Kills a program not waited for.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void send(int signal_number) const;
  // Waits for the program to end; its wait status.
  int finish();
  std::string out() const { return read_file(streams_.path() / "out"); }
  std::string err() const { return read_file(streams_.path() / "err"); }

 private:
  TemporaryDirectory streams_;
  pid_t child_ = -1;
  bool finished_ = false;
};

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out;
  std::string err;
};

// Runs the program to its end.
ProgramRun run_program(const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments, const ProgramStart& start = {});
