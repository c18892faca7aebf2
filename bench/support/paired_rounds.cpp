/*
 * Runs commands as separate processes in interleaved rounds and reduces what they measured.
 * run_paired_rounds drives run_interleaved_rounds with two jobs, the subject as job 0 and the
 * reference as job 1, each run through run_separate_job, and folds every run's success into one
 * flag. time_ratios pairs the two sides round by round, median_of and minimum_of reduce those
 * lists, and print_paired_rounds puts them on one line.
 */
#include "bench/support/paired_rounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

std::vector<double> PairedRounds::time_ratios() const {
  std::vector<double> ratios;
  // Stops at the shorter side and skips rounds whose reference took zero time, so the result can
  // be shorter than the round count. For example, subject times {1, 1, 1} against reference times
  // {0.5, 0, 0.4} give {2, 2.5}.
  for (std::size_t round = 0; round < subject.size() && round < reference.size(); ++round) {
    if (reference[round].seconds > 0) {
      ratios.push_back(subject[round].seconds / reference[round].seconds);
    }
  }
  return ratios;
}

std::vector<double> PairedRounds::subject_peaks_mib() const {
  std::vector<double> peaks;
  for (const JobFigures& run : subject) peaks.push_back(run.peak_mib);
  return peaks;
}

RoundsArguments parse_rounds_arguments(int argc, char** argv) {
  RoundsArguments arguments;
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--large") == 0) {
      arguments.large = true;
    } else {
      // Any word other than "--large" is read as the round count, and the last one given wins.
      // atoi gives 0 for a word that is not a number, so "abc", "0" or "-3" all become 1 round.
      arguments.rounds = std::max(1, std::atoi(argv[index]));
    }
  }
  return arguments;
}

std::vector<std::vector<JobFigures>> run_interleaved_rounds(
    std::size_t jobs, int rounds, const std::function<JobFigures(std::size_t job)>& run_job) {
  std::vector<std::vector<JobFigures>> figures(jobs);
  // The warm-up round fills the page cache and the server's buffers; it is not counted.
  for (int round = -1; round < rounds; ++round) {
    for (std::size_t job = 0; job < jobs; ++job) {
      const JobFigures run = run_job(job);
      // Only rounds 0 and up are stored, so each job's list holds exactly `rounds` entries. With
      // rounds of 0 or less, the warm-up still runs and every list stays empty.
      if (round >= 0) figures[job].push_back(run);
    }
  }
  return figures;
}

PairedRounds run_paired_rounds(const std::vector<std::string>& subject,
                               const std::vector<std::string>& reference, int rounds,
                               const std::function<void()>& before_each_run) {
  PairedRounds result;
  std::vector<std::vector<JobFigures>> figures =
      run_interleaved_rounds(2, rounds, [&](std::size_t job) {
        if (before_each_run) before_each_run();
        const JobFigures run = run_separate_job(job == 0 ? subject : reference);
        // The lambda also runs for the warm-up round, so a failed warm-up run marks the whole
        // result as failed.
        result.succeeded = result.succeeded && run.succeeded;
        return run;
      });
  result.subject = std::move(figures[0]);
  result.reference = std::move(figures[1]);
  return result;
}

double minimum_of(std::vector<double> values) {
  // An empty list gives 0, so a pairing with no usable rounds prints a minimum of 0.00.
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double median_of(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // An even count averages the two middle values: {3, 1, 4, 2} sorts to {1, 2, 3, 4}, middle is 2,
  // and the result is (2 + 3) / 2 = 2.5. The vector is a copy, so sorting leaves the caller's
  // order alone.
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void print_paired_rounds(const std::string& name, const PairedRounds& rounds) {
  std::vector<double> ours;
  std::vector<double> theirs;
  for (const JobFigures& run : rounds.subject) ours.push_back(run.seconds);
  for (const JobFigures& run : rounds.reference) theirs.push_back(run.seconds);
  const std::vector<double> ratios = rounds.time_ratios();
  // The two time medians are taken over each side on its own, not round by round. The count
  // printed is the number of ratios, which leaves out rounds whose reference time was zero.
  std::printf("%-40s %8.1f ms vs %8.1f ms  time ratio min %.2f median %.2f  (%zu rounds)%s\n",
              name.c_str(), median_of(ours) * 1000, median_of(theirs) * 1000, minimum_of(ratios),
              median_of(ratios), ratios.size(), rounds.succeeded ? "" : "  SOME RUNS FAILED");
}
