#include "app/cli/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli/command_line_options.h"
#include "app/cli/progress_line.h"
#include "app/command/download_command.h"
#include "app/command/save_folder.h"
#include "app/command/text_encoding.h"
#include "app/command/user_folders.h"
#include "platform/base/ascii_text.h"
#include "platform/com/com_init.h"

namespace {

constexpr int all_saved = 0;
constexpr int some_failed = 1;
constexpr int usage_error = 2;

constexpr auto shortest_redraw_gap = std::chrono::milliseconds(100);

// The one-line progress bar on standard error, drawn only when that is a terminal.
class TerminalProgress {
 public:
  TerminalProgress() : start_(std::chrono::steady_clock::now()) {}
  ~TerminalProgress() {
    if (drawn_) std::fputs("\r\033[K", stderr);
  }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  bool report(std::int64_t received, std::int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (received == 0 || now - last_drawn_ < shortest_redraw_gap) return true;
    last_drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double speed = seconds > 0 ? static_cast<double>(received) / seconds : 0;
    std::fprintf(stderr, "\r%s\033[K", progress_line(received, total, speed).c_str());
    std::fflush(stderr);
    drawn_ = true;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_drawn_;
  bool drawn_ = false;
};

// The links of a list, one a line; blank lines and lines starting with "#" are skipped.
void read_links(std::istream& list, std::vector<std::string>& links) {
  for (std::string line; std::getline(list, line);) {
    const std::string link(trim_blanks<char>(line, ascii_whitespace));
    if (!link.empty() && !link.starts_with('#')) links.push_back(link);
  }
}

// Where "-o" points, made absolute, without a trailing "/" (the root is the empty path).
std::string output_folder(const std::string& directory) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(directory, error).lexically_normal();
  std::string folder = path.string();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

// The message on one line: its lines joined by a blank.
std::string one_line(const Text& message) {
  std::string line = text_to_utf8(message);
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

int fail_usage(const std::string& error) {
  std::cerr << "songsaver: " << error << "\n\n" << command_line_usage;
  return usage_error;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  CommandLineOptions options = read_command_line_options(argc, argv);
  if (!options.error.empty()) return fail_usage(options.error);
  if (options.help) {
    std::cout << command_line_usage;
    return all_saved;
  }
  if (options.version) {
    std::cout << "songsaver " << SONGSAVER_VERSION << "\n";
    return all_saved;
  }

  std::vector<std::string>& links = options.links;
  if (options.input == "-") {
    read_links(std::cin, links);
  } else if (options.input) {
    std::ifstream file(*options.input);
    if (!file) return fail_usage("cannot read " + *options.input);
    read_links(file, links);
  }
  if (links.empty()) return fail_usage("no links given");

  const ComInitialization ole(ComInitialization::Kind::ole);
  const std::string folder = output_folder(options.output.value_or("."));
  std::error_code ignored;
  std::filesystem::create_directories(folder.empty() ? "/" : folder, ignored);
  const SaveFolderPlaces places{.run_directory = folder,
                                .run_directory_writable = is_writable_directory(folder),
                                .music_folder = music_folder(),
                                .home_folder = home_folder()};
  const bool on_terminal = isatty(STDERR_FILENO) == 1;

  int status = all_saved;
  for (const std::string& link : links) {
    DownloadOutcome outcome;
    {
      std::optional<TerminalProgress> progress;
      if (on_terminal) progress.emplace();
      outcome = download_command(
          utf8_to_text(link),
          {.save_folder_places = places,
           .progress = on_terminal
                           ? MediaProgress([&progress](std::int64_t received, std::int64_t total) {
                               return progress->report(received, total);
                             })
                           : MediaProgress(),
           .write_tags = !options.no_tags});
    }
    if (outcome.saved) {
      std::cout << outcome.saved_path << std::endl;
    } else {
      std::cout << link << '\t' << one_line(outcome.message) << std::endl;
      status = some_failed;
    }
  }
  return status;
}
