#pragma once
// The jobs the many-songs benchmark compares, run and reported: each job is commands run one
// after another, each a process of its own; each run starts from an empty folder and must
// leave its songs there, or it counts as failed and what it printed is kept to show.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/separate_job.h"

struct BatchJob {
  std::string name;
  std::vector<std::vector<std::string>> commands;
  std::filesystem::path folder;  // where its songs land
};

// What each run must leave in its job's folder: `songs` MP3 files of at least `song_size`
// bytes.
struct ExpectedSongs {
  int songs = 0;
  std::size_t song_size = 0;
};

struct JobRecord {
  std::vector<JobFigures> rounds;  // the counted rounds; a failed run is not `succeeded`
  int runs = 0;                    // the warm-up round's included
  int failed_runs = 0;
  std::string first_failure;  // its exit status, its songs, the first lines it printed
};

// Runs the jobs in interleaved rounds (bench/support/paired_rounds.h). Before each run, the
// job's folder and `emptied_folder` are emptied and the disk is settled; what a run prints
// goes to the file `printed`.
std::vector<JobRecord> run_batch_jobs(const std::vector<BatchJob>& jobs, int rounds,
                                      const ExpectedSongs& expected,
                                      const std::filesystem::path& emptied_folder,
                                      const std::filesystem::path& printed);

// A line of the table: the job's median wall time, CPU time and peak memory over its
// succeeded rounds, and a line on its failures if it had any.
void print_job(const BatchJob& job, const JobRecord& record);

// A line with the medians of `job`'s figure over `reference`'s, round by round where both
// succeeded, against `goal`.
void print_ratio(const std::string& name, const JobRecord& job, const JobRecord& reference,
                 double JobFigures::*figure, double goal);

// The median and the largest peak memory of the job's succeeded rounds, against `goal_mib`,
// and the benchmark's own peak, below which no job's peak can read.
void print_peak_memory(const std::string& name, const JobRecord& record, double goal_mib,
                       const std::string& goal_reason);
