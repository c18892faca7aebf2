#pragma once
// Two commands timed against each other: rounds interleaved A B A B after one warm-up
// pair, each run a process of its own, the ratio A/B taken pair by pair so that a drift in
// the machine's speed touches both sides of a pair alike.
#include <functional>
#include <string>
#include <vector>

#include "bench/support/separate_job.h"

struct PairedRounds {
  bool succeeded = true;  // every run exited with 0
  std::vector<JobFigures> subject;
  std::vector<JobFigures> reference;

  // The subject's time over the reference's, one per round.
  std::vector<double> time_ratios() const;
  // The subject's peak memory per round.
  std::vector<double> subject_peaks_mib() const;
};

// A benchmark's command line: "[ROUNDS] [--large]", 5 rounds and no large cases by default.
struct RoundsArguments {
  int rounds = 5;
  bool large = false;
};
RoundsArguments parse_rounds_arguments(int argc, char** argv);

// `before_each_run` (may be empty) runs before every run of either command, untimed: to
// remove what the last run left, say.
PairedRounds run_paired_rounds(const std::vector<std::string>& subject,
                               const std::vector<std::string>& reference, int rounds,
                               const std::function<void()>& before_each_run = {});

double minimum_of(std::vector<double> values);
double median_of(std::vector<double> values);

// Prints one line: the subject's median time, the reference's, and the time ratio's minimum
// and median (with the number of rounds).
void print_paired_rounds(const std::string& name, const PairedRounds& rounds);
