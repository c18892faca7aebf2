// The whole job (share page, then the media saved to a file) against the curl command-line
// tool fetching the page and the media to files, each run a process of its own, nginx
// serving: the time ratio at 8, 64 and 256 MiB of media, and the job's peak memory at
// 256 MiB (and 1 GiB with --large), with and without a Content-Length on the media. Each run
// starts from a settled disk with no earlier files, so neither side pays for the other's
// writeback; one more case saves the same song over itself again and again. The media is an
// MP3 and the page names a singer and a cover, so the job writes the song's tags (curl
// fetches the cover too); one more case sets the job with tags against the job with
// --no-tags. The job is the download command alone (song_download_job), and at 8 and 64 MiB
// also the real command line as a user runs it, `songsaver -o DIR LINK`, start-up included.
//
//   whole_job_bench [ROUNDS] [--large]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_files.h"
#include "bench/support/curl_command.h"
#include "bench/support/paired_rounds.h"
#include "bench/support/static_server.h"
#include "tests/support/temporary_directory.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t share_page_size = 200 * 1024;

std::string media_file(std::size_t size) {
  return "media-" + std::to_string(size / kMiB) + ".mp3";
}

std::string share_file(std::size_t size, bool with_length) {
  return "share-" + std::to_string(size / kMiB) + (with_length ? "" : "-nolength") + ".html";
}

// Where the server gives the media: from "nolength/" without a Content-Length.
std::string media_path(std::size_t size, bool with_length) {
  std::string name = with_length ? "" : "nolength/";
  return root_path(name += media_file(size));
}

// A share page, as large as real ones, whose media address is `media_url` and cover
// `cover_url`; the song's title is "bench".
void write_share_page(const std::filesystem::path& file, const std::string& media_url,
                      const std::string& cover_url) {
  std::string page =
      "<html><head><title>share</title></head><body><div class=\"play_name\">"
      "bench</div><script>window.__DATA__ = {\"detail\":{\"nick\":\"\\u6b4c\\u624b\","
      "\"cover\":\"" + cover_url + "\",\"vkey\":\"1\",\"playurl\":\"" + media_url +
      "\",\"playurl_video\":\"\"}};</script>";
  page.resize(share_page_size - 16, ' ');
  std::ofstream(file, std::ios::binary) << page << "</body></html>\n";
}

struct Case {
  std::size_t media_size;
  bool with_length;
  bool timed;  // compared with curl; otherwise only its peak memory matters
  bool again = false;  // the song saved by the last run stays: the same song saved again
  bool against_no_tags = false;  // the reference is the job with --no-tags, not curl
  bool command_line = false;     // the job is `songsaver -o DIR LINK`
};

// An MPEG audio frame header: the media is taken for an MP3, and tagged.
constexpr char mp3_head[] = "\xFF\xFB\x90\x64";
constexpr std::size_t cover_size = 64 * 1024;

}  // namespace

int main(int argc, char** argv) {
  const auto [rounds, large] = parse_rounds_arguments(argc, argv);
  std::vector<Case> cases = {{8 * kMiB, true, true},
                             {8 * kMiB, true, true, false, false, true},
                             {64 * kMiB, true, true},
                             {64 * kMiB, true, true, false, false, true},
                             {256 * kMiB, true, true},
                             {256 * kMiB, false, true},
                             {64 * kMiB, true, true, true},
                             {64 * kMiB, true, true, false, true}};
  if (large) {
    cases.push_back({1024 * kMiB, true, false});
    cases.push_back({1024 * kMiB, false, false});
  }

  const TemporaryDirectory files;
  std::filesystem::create_directory(files.path() / "nolength");
  std::filesystem::create_directory(files.path() / "out");
  for (const Case& c : cases) {
    const std::filesystem::path media = files.path() / media_file(c.media_size);
    if (!std::filesystem::exists(media)) {
      write_repeated_file(media, mp3_head, "media bytes of a song, never an include\n",
                          c.media_size);
      std::filesystem::create_hard_link(media, files.path() / "nolength" / media_file(c.media_size));
    }
  }
  write_repeated_file(files.path() / "cover.jpg", "\xFF\xD8\xFF", "picture", cover_size);
  const StaticServer server(files.path());
  if (!server.running()) {
    std::fprintf(stderr, "whole_job_bench: nginx did not start\n");
    return 1;
  }
  const std::filesystem::path job = executable_directory() / "song_download_job";
  const std::filesystem::path song = executable_directory() / "bench.mp3";
  const std::filesystem::path command_line_folder = files.path() / "out" / "songs";
  const std::filesystem::path command_line_song = command_line_folder / "bench.mp3";
  const std::filesystem::path curl_page = files.path() / "out" / "page.html";
  const std::filesystem::path curl_media = files.path() / "out" / "media.mp3";
  const std::filesystem::path curl_cover = files.path() / "out" / "cover.jpg";
  const std::string cover_url = server.url(root_path("cover.jpg"));
  const auto start_afresh = [&] {
    std::error_code ignored;
    for (const auto& file : {song, command_line_song, curl_page, curl_cover, curl_media}) {
      std::filesystem::remove(file, ignored);
    }
    sync();
  };
  for (const Case& c : cases) {
    const std::string media_url =
        server.url(media_path(c.media_size, c.with_length));
    write_share_page(files.path() / share_file(c.media_size, c.with_length), media_url,
                     cover_url);
  }

  for (const Case& c : cases) {
    const std::string page_url = server.url(root_path(share_file(c.media_size, c.with_length)));
    const std::string media_url =
        server.url(media_path(c.media_size, c.with_length));
    const std::vector<std::string> reference =
        c.against_no_tags
            ? std::vector<std::string>{job.string(), "--no-tags", page_url}
            : curl_command({"-s", "-f", "-o", curl_page.string(), page_url, "-o",
                            curl_cover.string(), cover_url, "-o", curl_media.string(), media_url});
    const int case_rounds = c.timed ? rounds : std::min(rounds, 3);
    if (c.again) start_afresh();
    const std::vector<std::string> subject =
        c.command_line
            ? std::vector<std::string>{SONGSAVER_PROGRAM, "-o", command_line_folder.string(),
                                       page_url}
            : std::vector<std::string>{job.string(), page_url};
    const PairedRounds paired = run_paired_rounds(
        subject, reference, case_rounds, c.again ? std::function<void()>(sync) : start_afresh);
    const std::string name = std::to_string(c.media_size / kMiB) + " MiB media" +
                             (c.with_length ? "" : ", no length") +
                             (c.again ? ", the same song again" : "") +
                             (c.against_no_tags ? ", against --no-tags" : "") +
                             (c.command_line ? ", songsaver -o DIR LINK" : "");
    print_paired_rounds(name, paired);
    if (c.media_size == 64 * kMiB && !c.again && !c.against_no_tags && !c.command_line) {
      std::printf("  goal: at most 1.1 times curl's time, tags included\n");
    }
    const bool command_line_goal = c.command_line && c.media_size == 8 * kMiB;
    if (command_line_goal) std::printf("  goal: at most 1.1 times curl's time\n");
    const std::vector<double> peaks = paired.subject_peaks_mib();
    std::printf("  peak memory: median %.1f MiB, largest %.1f MiB%s\n", median_of(peaks),
                peaks.empty() ? 0.0 : *std::max_element(peaks.begin(), peaks.end()),
                c.media_size >= 256 * kMiB ? " (goal: at most 48 MiB)"
                : command_line_goal        ? " (goal: at most 16 MiB)"
                                           : "");
  }
  std::error_code ignored;
  std::filesystem::remove(song, ignored);
  return 0;
}
