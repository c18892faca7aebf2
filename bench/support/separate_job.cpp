/*
 * Spawns a command with posix_spawnp, with its standard output and error sent to one file, waits
 * for it with wait4, and turns the elapsed steady-clock time and the child's resource usage into
 * JobFigures.
 */
#include "bench/support/separate_job.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

extern char** environ;

namespace {

double seconds_of(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

JobFigures run_separate_job(const std::vector<std::string>& words,
                            const std::filesystem::path& output) {
  // posix_spawnp takes non-const char pointers, so the words are copied and their buffers are
  // pointed at. `copies` must outlive the spawn.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The dup2 is listed after the open, so error goes to the file just opened on descriptor 1.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  JobFigures figures;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // On a failed spawn or wait, the figures keep their defaults: not succeeded, exit status -1, all
  // times 0.
  if (spawned != 0) return figures;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return figures;
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  // For example, a ru_maxrss of 204800 gives 200 MiB.
  figures.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;  // reported in KiB
  // A child ended by a signal keeps exit_status -1 and so counts as failed.
  if (WIFEXITED(status)) figures.exit_status = WEXITSTATUS(status);
  figures.succeeded = figures.exit_status == 0;
  return figures;
}
