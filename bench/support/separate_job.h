#pragma once
// A command run as a process of its own, measured from outside: its wall time, its CPU time
// and its peak memory (the largest resident set of it and the processes it waited for).
#include <filesystem>
#include <string>
#include <vector>

struct JobFigures {
  bool succeeded = false;  // started, and exited with 0
  int exit_status = -1;    // its exit status; -1 when it did not start or a signal ended it
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time
  double peak_mib = 0;
};

// Runs `words` (the program is looked up in PATH) with its standard output and error written
// to `output` (thrown away by default), and waits.
JobFigures run_separate_job(const std::vector<std::string>& words,
                            const std::filesystem::path& output = "/dev/null");
