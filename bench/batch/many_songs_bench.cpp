// Many songs over a link like the internet: 20 share pages, each with its own cover (30 KiB)
// and its own song (1 MiB, then 4 MiB), served by nginx over HTTPS with connections kept
// alive, behind a delay proxy (20 ms each way, slow start, 100 Mbit/s shared). Four jobs, each
// run as processes of their own in interleaved rounds, each run starting from an empty folder:
//   - songsaver's command line at its defaults, `-o DIR -i LIST`;
//   - the same with `-j 1`, one song at a time;
//   - curl fetching the 20 pages 6 at a time, then (a second curl) the 20 covers and 20 songs
//     6 at a time;
//   - curl fetching the 60 files one after another in one process, its connection kept.
// Prints each job's median wall time, CPU time and peak memory, and songsaver's figures over
// curl's against their goals. A run that fails, or leaves fewer than its 20 songs, is reported
// as failed, with what it printed, and left out of the figures.
//
//   many_songs_bench [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/batch/batch_jobs.h"
#include "bench/batch/song_files.h"
#include "bench/support/bench_files.h"
#include "bench/support/curl_command.h"
#include "bench/support/delay_proxy.h"
#include "bench/support/paired_rounds.h"
#include "bench/support/static_server.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_certificates.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr int song_count = 20;
constexpr std::size_t cover_size = 30 * 1024;
constexpr std::size_t song_sizes[] = {1 * kMiB, 4 * kMiB};
// How many transfers curl runs at once: songsaver's largest number of jobs.
constexpr int curl_parallel = 6;
// The songs songsaver saves side by side at its defaults, for its memory goal.
constexpr int default_songs_in_flight = 6;

// A file's address behind the proxy, and where a job puts it.
struct Transfer {
  std::string url;
  fs::path file;
};

// A curl configuration file (for -K) that fetches each address into its file.
void write_curl_list(const fs::path& list, const std::vector<Transfer>& transfers) {
  std::ofstream out(list);
  for (const Transfer& transfer : transfers) {
    out << "url = \"" << transfer.url << "\"\noutput = \"" << transfer.file.string() << "\"\n";
  }
}

// The curl command the reference jobs run: errors shown, the test CA trusted, the files given
// by a configuration file; `parallel` transfers at once, or one after another.
std::vector<std::string> curl_fetching(const fs::path& list, const std::string& ca_file,
                                       int parallel) {
  std::vector<std::string> arguments = {"-sS", "-f", "--cacert", ca_file};
  if (parallel > 1) {
    arguments.insert(arguments.end(), {"--parallel", "--parallel-max", std::to_string(parallel)});
  }
  arguments.insert(arguments.end(), {"-K", list.string()});
  return curl_command(arguments);
}

// songsaver's command line with `options`, saving into `folder` the songs of the links in
// `links`, as a user runs it (through the job program, which trusts the test CA).
std::vector<std::string> songsaver_saving(const fs::path& links, const fs::path& folder,
                                          const std::string& ca_file,
                                          const std::vector<std::string>& options) {
  std::vector<std::string> words = {(executable_directory() / "songsaver_batch_job").string(),
                                    ca_file};
  words.insert(words.end(), options.begin(), options.end());
  words.insert(words.end(), {"-o", folder.string(), "-i", links.string()});
  return words;
}

// The link as curl sees it, against what the model predicts for one file on a new connection
// (a TCP and a TLS handshake, then slow start): the median of 3 fetches after a warm-up.
void print_link_check(const std::string& url, std::size_t size, const std::string& ca_file,
                      const LinkModel& link) {
  std::vector<double> seconds;
  for (int fetch = 0; fetch < 4; ++fetch) {
    const JobFigures run =
        run_separate_job(curl_command({"-sS", "-f", "--cacert", ca_file, "-o", "/dev/null", url}));
    if (fetch > 0 && run.succeeded) seconds.push_back(run.seconds);
  }
  if (seconds.empty()) {
    std::printf("One song fetched alone by curl: FAILED\n");
    return;
  }
  std::printf("One song of %zu MiB fetched alone by curl: %.3f s (the model: %.3f s)\n",
              size / kMiB, median_of(seconds), link.fetch_seconds(size, 2));
}

// Where a batch's lists are, and where each job puts its files.
struct BatchFiles {
  fs::path links;       // the share links, for songsaver
  fs::path page_list;   // curl's lists: the pages,
  fs::path media_list;  // the covers and songs,
  fs::path all_list;    // and all 60 files in order
  fs::path songsaver_folder, songsaver_one_folder, curl_parallel_folder, curl_sequential_folder;
};

// Writes the songs' files into `served` (which the server gives at `served_url`), and the
// lists into `work`.
BatchFiles serve_batch(const fs::path& work, const fs::path& served, const std::string& served_url,
                       std::size_t song_size) {
  fs::create_directories(work);
  const BatchFiles batch{.links = work / "links.txt",
                         .page_list = work / "pages.curl",
                         .media_list = work / "media.curl",
                         .all_list = work / "all.curl",
                         .songsaver_folder = work / "songsaver",
                         .songsaver_one_folder = work / "songsaver-j1",
                         .curl_parallel_folder = work / "curl-parallel",
                         .curl_sequential_folder = work / "curl-sequential"};
  std::vector<Transfer> pages, media, all;
  std::ofstream links(batch.links);
  for (int song = 1; song <= song_count; ++song) {
    write_song_files(served, served_url, song, cover_size, song_size);
    const SongFileNames names = song_file_names(song);
    links << served_url + names.page << "\n";
    pages.push_back({served_url + names.page, batch.curl_parallel_folder / names.page});
    media.push_back({served_url + names.cover, batch.curl_parallel_folder / names.cover});
    media.push_back({served_url + names.media, batch.curl_parallel_folder / names.media});
    for (const std::string& name : {names.page, names.cover, names.media}) {
      all.push_back({served_url + name, batch.curl_sequential_folder / name});
    }
  }
  write_curl_list(batch.page_list, pages);
  write_curl_list(batch.media_list, media);
  write_curl_list(batch.all_list, all);
  return batch;
}

// The jobs compared, in this order.
enum : std::size_t { songsaver_default, songsaver_one_at_a_time, curl_two_phases, curl_in_turn };
std::vector<BatchJob> batch_jobs(const BatchFiles& batch, const std::string& ca_file) {
  return {{"songsaver",
           {songsaver_saving(batch.links, batch.songsaver_folder, ca_file, {})},
           batch.songsaver_folder},
          {"songsaver -j 1",
           {songsaver_saving(batch.links, batch.songsaver_one_folder, ca_file, {"-j", "1"})},
           batch.songsaver_one_folder},
          {"curl, pages then media, 6 at once",
           {curl_fetching(batch.page_list, ca_file, curl_parallel),
            curl_fetching(batch.media_list, ca_file, curl_parallel)},
           batch.curl_parallel_folder},
          {"curl, 60 files one after another",
           {curl_fetching(batch.all_list, ca_file, 1)},
           batch.curl_sequential_folder}};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = parse_rounds_arguments(argc, argv).rounds;
  const test_support::TestCertificates& certificates = test_support::test_certificates();
  const std::string& ca_file = certificates.ca_certificate;
  const TemporaryDirectory files;
  const fs::path served = files.path() / "served";
  const fs::path state = files.path() / "state";
  fs::create_directory(served);
  // songsaver's record of saved songs goes here rather than into the user's state folder, and
  // is emptied before each run: every run saves its songs for the first time.
  setenv("XDG_STATE_HOME", state.c_str(), 1);

  const StaticServer server(
      served, ServerCertificate{certificates.server_certificate, certificates.server_key});
  if (!server.running()) {
    std::fprintf(stderr, "many_songs_bench: nginx did not start\n");
    return 1;
  }
  const LinkModel link;
  const DelayProxy proxy(server.port(), link);
  if (!proxy.running()) {
    std::fprintf(stderr, "many_songs_bench: the delay proxy did not start\n");
    return 1;
  }
  std::printf("The link: %.0f ms each way, slow start from %zu bytes, %.0f Mbit/s shared\n",
              std::chrono::duration<double, std::milli>(link.one_way_delay).count(),
              link.initial_window, link.bytes_per_second * 8 / 1e6);

  for (const std::size_t song_size : song_sizes) {
    const std::string size_name = std::to_string(song_size / kMiB) + "MiB";
    const fs::path folder = served / size_name;
    const std::string folder_url =
        "https://127.0.0.1:" + std::to_string(proxy.port()) + "/" + size_name + "/";
    fs::create_directories(folder);
    const BatchFiles batch = serve_batch(files.path() / size_name, folder, folder_url, song_size);
    std::printf("\n");
    print_link_check(folder_url + song_file_names(1).media, song_size, ca_file, link);

    const std::vector<BatchJob> jobs = batch_jobs(batch, ca_file);
    const std::vector<JobRecord> records =
        run_batch_jobs(jobs, rounds, {.songs = song_count, .song_size = song_size}, state,
                       files.path() / "printed.txt");

    std::printf(
        "%d songs of %zu MiB (page 200 KiB, cover 30 KiB each), %d rounds after a "
        "warm-up, medians:\n",
        song_count, song_size / kMiB, rounds);
    std::printf("  %-36s %9s %9s %11s\n", "job", "wall", "CPU", "peak");
    for (std::size_t job = 0; job < jobs.size(); ++job) print_job(jobs[job], records[job]);
    print_ratio("time, songsaver / curl 6 at once", records[songsaver_default],
                records[curl_two_phases], &JobFigures::seconds, 1.1);
    print_ratio("time, songsaver -j 1 / curl one after another", records[songsaver_one_at_a_time],
                records[curl_in_turn], &JobFigures::seconds, 1.1);
    print_ratio("CPU, songsaver / curl 6 at once", records[songsaver_default],
                records[curl_two_phases], &JobFigures::cpu_seconds, 2.0);
    print_peak_memory(
        "peak memory, songsaver", records[songsaver_default], 16 + 2 * default_songs_in_flight,
        "16 + 2 per song in flight, " + std::to_string(default_songs_in_flight) + " in flight");
  }
  return 0;
}
