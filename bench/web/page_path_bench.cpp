// The page path of web_access against the curl command-line tool, each fetch a process of
// its own, nginx serving the pages: a GBK page (returned as read) against `curl`, and a
// UTF-8 page (recoded) against `curl | iconv -f utf-8 -t gb18030`. Also the copies of the
// body held at the peak: the peak memory less that for a 1 KiB page, over the page size.
// For scale, the GBK page also against page_holder, the least a program that returns the
// page must do: curl writes the body to /dev/null, while a page must be held in memory the
// system has to supply and clear.
//
//   page_path_bench [ROUNDS] [--large]    (--large adds the 64 MiB pages)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_files.h"
#include "bench/support/curl_command.h"
#include "bench/support/paired_rounds.h"
#include "bench/support/static_server.h"
#include "tests/support/temporary_directory.h"

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

struct PageKind {
  const char* name;
  const char* charset;
  std::string line;  // Chinese text and markup, as share pages hold
  bool recoded;
};

const PageKind kinds[] = {
    {"gbk", "gbk", "\xCF\xC2\xD4\xD8\xB8\xE8\xC7\xFA songsaver<br>\n", false},
    {"utf8", "utf-8", "\xE4\xB8\x8B\xE8\xBD\xBD\xE6\xAD\x8C\xE6\x9B\xB2 songsaver<br>\n", true},
};

std::string page_file(const PageKind& kind, std::size_t size) {
  return std::string(kind.name) + "-" + std::to_string(size) + ".html";
}

std::string quoted(const std::string& word) {
  std::string text = "'";
  text += word;
  return text += "'";
}

// The reference for a recoded page: curl's output through iconv, in one shell pipeline.
std::vector<std::string> curl_through_iconv(const std::string& url) {
  std::string pipeline;
  for (const std::string& word : curl_command({"-s", url})) pipeline += quoted(word) + " ";
  pipeline += "| iconv -f utf-8 -t gb18030 >/dev/null";
  return {"sh", "-c", pipeline};
}

}  // namespace

int main(int argc, char** argv) {
  const auto [rounds, large] = parse_rounds_arguments(argc, argv);
  std::vector<std::size_t> sizes = {16 * kMiB};
  if (large) sizes.push_back(64 * kMiB);

  const TemporaryDirectory files;
  for (const PageKind& kind : kinds) {
    const std::string head = std::string("<html><head><meta charset=\"") + kind.charset +
                             "\"><title>t</title></head><body>\n";
    write_repeated_file(files.path() / page_file(kind, kKiB), head, kind.line, kKiB);
    for (std::size_t size : sizes) {
      write_repeated_file(files.path() / page_file(kind, size), head, kind.line, size);
    }
  }
  const StaticServer server(files.path());
  if (!server.running()) {
    std::fprintf(stderr, "page_path_bench: nginx did not start\n");
    return 1;
  }
  const std::string fetch = (executable_directory() / "web_access_fetch").string();
  const std::string holder = (executable_directory() / "page_holder").string();

  for (const PageKind& kind : kinds) {
    const std::string small_url = server.url(root_path(page_file(kind, kKiB)));
    const PairedRounds small = run_paired_rounds({fetch, small_url}, {fetch, small_url}, rounds);
    const double small_peak = median_of(small.subject_peaks_mib());
    for (std::size_t size : sizes) {
      const std::string url = server.url(root_path(page_file(kind, size)));
      const std::vector<std::string> reference =
          kind.recoded ? curl_through_iconv(url) : curl_command({"-s", "-o", "/dev/null", url});
      const PairedRounds paired = run_paired_rounds({fetch, url}, reference, rounds);
      const std::string name = std::string(kind.recoded ? "recoded UTF-8" : "GBK") +
                               " page " + std::to_string(size / kMiB) + " MiB";
      print_paired_rounds(name, paired);
      std::vector<double> throughputs;  // the reference's time over ours
      for (double ratio : paired.time_ratios()) throughputs.push_back(1 / ratio);
      std::printf("  throughput vs reference: min %.2f median %.2f (goal: at least 0.8)\n",
                  minimum_of(throughputs), median_of(throughputs));
      const double copies = (median_of(paired.subject_peaks_mib()) - small_peak) /
                            (static_cast<double>(size) / kMiB);
      std::printf("  peak %.1f MiB, 1 KiB page %.1f MiB: %.2f copies of the body (goal: at most %d)\n",
                  median_of(paired.subject_peaks_mib()), small_peak, copies, kind.recoded ? 4 : 2);
      if (!kind.recoded) {
        const PairedRounds held = run_paired_rounds({fetch, url}, {holder, url}, rounds);
        print_paired_rounds("  against page_holder", held);
      }
    }
  }
  return 0;
}
