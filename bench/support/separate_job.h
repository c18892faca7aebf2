#pragma once
// A command run as a process of its own, measured from outside: its wall time and its peak
// memory (the largest resident set of it and the processes it waited for).
#include <string>
#include <vector>

struct JobFigures {
  bool succeeded = false;  // started, and exited with 0
  double seconds = 0;
  double peak_mib = 0;
};

// Runs `words` (the program is looked up in PATH) with its output thrown away, and waits.
JobFigures run_separate_job(const std::vector<std::string>& words);
