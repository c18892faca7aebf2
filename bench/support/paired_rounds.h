#pragma once
// Commands timed against each other: rounds interleaved A B A B (A B C A B C with more)
// after one warm-up round, each run a process of its own, the ratio A/B taken round by round
// so that a drift in the machine's speed touches every side of a round alike.
#include <cstddef>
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

// Any number of jobs in interleaved rounds: one warm-up round, not counted, then `rounds`
// rounds, each running job 0, 1, ... in turn through `run_job(job)`. The figures of the
// counted rounds, by job then round.
std::vector<std::vector<JobFigures>> run_interleaved_rounds(
    std::size_t jobs, int rounds, const std::function<JobFigures(std::size_t job)>& run_job);

double minimum_of(std::vector<double> values);
double median_of(std::vector<double> values);

// Prints one line: the subject's median time, the reference's, and the time ratio's minimum
// and median (with the number of rounds).
void print_paired_rounds(const std::string& name, const PairedRounds& rounds);
