/*
 * Runs each benchmark job's commands as separate processes in interleaved rounds and checks that
 * each run left the expected number of full-size MP3s in the job's folder. It then prints per-job
 * medians, round-by-round ratios and peak memory. run_batch_jobs empties the folders and syncs
 * before every run. It marks a run failed when its commands fail or its songs fall short, and
 * keeps the text of the first failure only. The print functions read succeeded rounds only.
 */
#include "bench/batch/batch_jobs.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "bench/support/paired_rounds.h"

namespace fs = std::filesystem;

namespace {

// The songs a run left in `folder`.
int songs_in(const fs::path& folder, std::size_t song_size) {
  int songs = 0;
  std::error_code error;
  // A missing or unreadable folder gives zero songs instead of throwing. Only .mp3 files at least
  // song_size long count, so a song cut short is not counted.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".mp3" &&
        entry.file_size(error) >= song_size) {
      ++songs;
    }
  }
  return songs;
}

// The first lines a run printed, leaving out the paths of the songs it saved in `folder`.
std::string first_lines(const fs::path& printed, const fs::path& folder) {
  std::ifstream in(printed);
  std::string lines;
  int kept = 0;
  // Keeps at most three non-empty lines, skipping those that start with the folder's path. Each is
  // cut to 160 characters, and they are joined by " | ".
  for (std::string line; kept < 3 && std::getline(in, line);) {
    if (line.empty() || line.starts_with(folder.string())) continue;
    lines += (kept++ == 0 ? "" : " | ") + line.substr(0, 160);
  }
  return lines.empty() ? "(printed nothing)" : lines;
}

// Runs the job's commands one after another, up to the first that fails: the times add up,
// the peak is the largest.
JobFigures run_commands(const BatchJob& job, const fs::path& printed) {
  JobFigures total;
  for (const std::vector<std::string>& command : job.commands) {
    const JobFigures run = run_separate_job(command, printed);
    total.seconds += run.seconds;
    total.cpu_seconds += run.cpu_seconds;
    total.peak_mib = std::max(total.peak_mib, run.peak_mib);
    // The status and success are those of the last command run, which is the failing one when the
    // loop breaks early. Later commands are not run.
    total.exit_status = run.exit_status;
    total.succeeded = run.succeeded;
    if (!run.succeeded) break;
  }
  return total;
}

std::string failure_text(const JobFigures& run, int songs, const ExpectedSongs& expected,
                         const std::string& printed) {
  // A negative exit status is read as a process that never started or was ended by a signal.
  const std::string status = run.exit_status < 0
                                 ? std::string("did not start, or a signal ended it")
                                 : "exit status " + std::to_string(run.exit_status);
  return status + ", " + std::to_string(songs) + " of " + std::to_string(expected.songs) +
         " songs; printed: " + printed;
}

// Picks one figure through a member pointer, such as &JobFigures::seconds, from the rounds that
// succeeded, in round order.
std::vector<double> succeeded_figures(const JobRecord& record, double JobFigures::*figure) {
  std::vector<double> values;
  for (const JobFigures& run : record.rounds) {
    if (run.succeeded) values.push_back(run.*figure);
  }
  return values;
}

}  // namespace

std::vector<JobRecord> run_batch_jobs(const std::vector<BatchJob>& jobs, int rounds,
                                      const ExpectedSongs& expected, const fs::path& emptied_folder,
                                      const fs::path& printed) {
  std::vector<JobRecord> records(jobs.size());
  // run_interleaved_rounds calls this for each job in each round. Runs and failures are counted
  // straight into the record, while the returned figures are stored only after all rounds finish.
  const std::vector<std::vector<JobFigures>> figures =
      run_interleaved_rounds(jobs.size(), rounds, [&](std::size_t index) {
        const BatchJob& job = jobs[index];
        JobRecord& record = records[index];
        std::error_code ignored;
        // Both folders are removed and made again empty, so no song from an earlier run is
        // counted. sync settles the disk so this run does not pay for another's writeback.
        for (const fs::path& folder : {job.folder, emptied_folder}) {
          fs::remove_all(folder, ignored);
          fs::create_directories(folder, ignored);
        }
        sync();
        JobFigures run = run_commands(job, printed);
        const int songs = songs_in(job.folder, expected.song_size);
        ++record.runs;
        // A run whose commands succeeded but that left, say, 9 of 10 songs is still marked failed.
        if (!run.succeeded || songs != expected.songs) {
          if (record.failed_runs++ == 0) {
            record.first_failure =
                failure_text(run, songs, expected, first_lines(printed, job.folder));
          }
          run.succeeded = false;
        }
        return run;
      });
  for (std::size_t index = 0; index < jobs.size(); ++index) records[index].rounds = figures[index];
  return records;
}

void print_job(const BatchJob& job, const JobRecord& record) {
  const std::vector<double> seconds = succeeded_figures(record, &JobFigures::seconds);
  if (seconds.empty()) {
    std::printf("  %-36s FAILED in every run\n", job.name.c_str());
  } else {
    std::printf("  %-36s %7.3f s %7.3f s %7.1f MiB  (%zu rounds)\n", job.name.c_str(),
                median_of(seconds), median_of(succeeded_figures(record, &JobFigures::cpu_seconds)),
                median_of(succeeded_figures(record, &JobFigures::peak_mib)), seconds.size());
  }
  if (record.failed_runs > 0) {
    std::printf("  %-36s FAILED in %d of %d runs; the first: %s\n", "", record.failed_runs,
                record.runs, record.first_failure.c_str());
  }
}

void print_ratio(const std::string& name, const JobRecord& job, const JobRecord& reference,
                 double JobFigures::*figure, double goal) {
  std::vector<double> ratios;
  // Pairs rounds by index up to the shorter record. A round counts only if both runs succeeded and
  // the reference figure is positive, which keeps division by zero out.
  for (std::size_t round = 0; round < job.rounds.size() && round < reference.rounds.size();
       ++round) {
    const JobFigures& ours = job.rounds[round];
    const JobFigures& theirs = reference.rounds[round];
    if (ours.succeeded && theirs.succeeded && theirs.*figure > 0) {
      ratios.push_back(ours.*figure / theirs.*figure);
    }
  }
  if (ratios.empty()) {
    std::printf("  %-46s no round where both succeeded\n", name.c_str());
    return;
  }
  std::printf("  %-46s median %.2f, min %.2f  (%zu rounds; goal: at most %.1f)\n", name.c_str(),
              median_of(ratios), minimum_of(ratios), ratios.size(), goal);
}

void print_peak_memory(const std::string& name, const JobRecord& record, double goal_mib,
                       const std::string& goal_reason) {
  const std::vector<double> peaks = succeeded_figures(record, &JobFigures::peak_mib);
  // Prints nothing when no round succeeded.
  if (peaks.empty()) return;
  std::printf("  %-46s median %.1f MiB, largest %.1f MiB  (goal: at most %.0f MiB, %s)\n",
              name.c_str(), median_of(peaks), *std::max_element(peaks.begin(), peaks.end()),
              goal_mib, goal_reason.c_str());
  // A process started from this one takes this one's peak as the start of its own.
  rusage own{};
  // On Linux ru_maxrss is in kibibytes, hence the division by 1024 to get MiB.
  getrusage(RUSAGE_SELF, &own);
  std::printf("  %-46s none reads below the benchmark's own peak, %.1f MiB\n", "",
              static_cast<double>(own.ru_maxrss) / 1024);
}
