#include "app/cli/command_line.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli/command_line_options.h"
#include "app/cli/progress_line.h"
#include "app/cli/standard_streams.h"
#include "app/cli/stop_requests.h"
#include "app/command/disk/file_system_path.h"
#include "app/command/disk/path_separator.h"
#include "app/command/download_command.h"
#include "app/command/places/save_folder.h"
#include "app/command/places/user_folders.h"
#include "platform/base/ascii_text.h"
#include "platform/com/com_init.h"
#include "text/text_encoding.h"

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
    if (drawn_) redraw_progress("");
  }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  bool report(std::int64_t received, std::int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (received == 0 || now - last_drawn_ < shortest_redraw_gap) return true;
    last_drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double speed = seconds > 0 ? static_cast<double>(received) / seconds : 0;
    redraw_progress(progress_line(received, total, speed));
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

// Where "-o" points, made absolute, in UTF-8, without a trailing separator (the root is the
// empty path on Linux, the drive on Windows).
std::string output_folder(const std::string& directory) {
  std::error_code error;
  const std::u8string path =
      std::filesystem::absolute(file_system_path(directory), error).lexically_normal().u8string();
  std::string folder(path.begin(), path.end());
  while (!folder.empty() && (folder.back() == '/' || folder.back() == path_separator[0])) {
    folder.pop_back();
  }
  return folder;
}

// The message on one line: its lines joined by a blank.
std::string one_line(const Text& message) {
  std::string line = text_to_utf8(message);
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

int fail_usage(const std::string& error) {
  write_error("songsaver: " + error + "\n\n" + std::string(command_line_usage));
  return usage_error;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  CommandLineOptions options = read_command_line_options(argc, argv);
  if (!options.error.empty()) return fail_usage(options.error);
  if (options.help) {
    write_output(command_line_usage);
    return all_saved;
  }
  if (options.version) {
    write_output("songsaver " SONGSAVER_VERSION "\n");
    return all_saved;
  }

  const StopRequests stop_requests;
  std::vector<std::string>& links = options.links;
  if (options.input == "-") {
    read_links(std::cin, links);
  } else if (options.input) {
    std::ifstream file(file_system_path(*options.input));
    if (!file) return fail_usage("cannot read " + *options.input);
    read_links(file, links);
  }
  if (StopRequests::signal_number() != 0) return stopped_exit_status(StopRequests::signal_number());
  if (links.empty()) return fail_usage("no links given");

  const ComInitialization ole(ComInitialization::Kind::ole);
  const std::string folder = output_folder(options.output.value_or("."));
  std::error_code ignored;
  std::filesystem::create_directories(file_system_path(folder.empty() ? "/" : folder), ignored);
  const SaveFolderPlaces places{.run_directory = folder,
                                .run_directory_writable = is_writable_directory(folder),
                                .music_folder = music_folder(),
                                .home_folder = home_folder()};
  const bool on_terminal = error_is_terminal();

  int status = all_saved;
  for (const std::string& link : links) {
    DownloadOutcome outcome;
    {
      std::optional<TerminalProgress> progress;
      if (on_terminal) progress.emplace();
      outcome = download_command(
          utf8_to_text(link),
          {.save_folder_places = places,
           .progress = [&progress](std::int64_t received, std::int64_t total) {
             return StopRequests::signal_number() == 0 &&
                    (!progress || progress->report(received, total));
           },
           .write_tags = !options.no_tags});
    }
    // Stopped: the song's line is not written, nor any other.
    if (StopRequests::signal_number() != 0) return stopped_exit_status(StopRequests::signal_number());
    if (outcome.saved) {
      write_output(outcome.saved_path + "\n");
    } else {
      write_output(link + '\t' + one_line(outcome.message) + "\n");
      status = some_failed;
    }
  }
  return status;
}
