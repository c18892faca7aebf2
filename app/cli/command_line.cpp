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
#include "app/command/batch_messages.h"
#include "app/command/download_batch.h"
#include "app/command/download_command.h"
#include "app/command/messages.h"
#include "app/command/places/save_folder.h"
#include "app/command/places/user_folders.h"
#include "app/command/record/saved_songs.h"
#include "app/command/record/saved_songs_file.h"
#include "platform/base/ascii_text.h"
#include "platform/com/com_init.h"
#include "text/text_encoding.h"

namespace {

constexpr int all_saved = 0;
constexpr int some_failed = 1;
constexpr int usage_error = 2;

constexpr auto shortest_redraw_gap = std::chrono::milliseconds(100);

// The one-line progress bar on standard error, drawn only when that is a terminal: the song's
// own for a single link, the batch's for several.
class TerminalProgress {
 public:
  TerminalProgress() : start_(std::chrono::steady_clock::now()) {}
  ~TerminalProgress() {
    if (drawn_) redraw_progress("");
  }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void report(const BatchProgress& progress) {
    const auto now = std::chrono::steady_clock::now();
    if (progress.received == 0 && progress.ended == 0) return;
    if (now - last_drawn_ < shortest_redraw_gap) return;
    last_drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double speed = seconds > 0 ? static_cast<double>(progress.received) / seconds : 0;
    redraw_progress(progress.all == 1
                        ? progress_line(progress.received, progress.announced, speed)
                        : batch_progress_line(progress.ended, progress.all, progress.fraction,
                                              progress.received, speed));
    drawn_ = true;
  }

  // Takes the bar away, so that a line of output starts on a clean line; the next report
  // draws it again.
  void clear() {
    if (drawn_) redraw_progress("");
    drawn_ = false;
    last_drawn_ = {};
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

// The links that failed, one a line, for a later run's -i; false (and said so) when the
// file could not be written.
bool write_failed_links(const std::string& file, const std::string& failed_links) {
  std::ofstream list(file_system_path(file), std::ios::binary | std::ios::trunc);
  if (list << failed_links && list.flush()) return true;
  write_error("songsaver: cannot write " + file + "\n");
  return false;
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
  std::vector<Text> texts;
  for (const std::string& link : links) texts.push_back(utf8_to_text(link));
  std::optional<SavedSongs> record;
  Text record_warning;
  // The record is only a cache: trouble with it is told, and the songs are saved all the same.
  const auto tell_record_warning = [&record, &record_warning] {
    if (!record || record->warning().empty() || record->warning() == record_warning) return;
    record_warning = record->warning();
    write_error("songsaver: " + text_to_utf8(record_warning) + "\n");
  };
  if (const std::string file = saved_songs_file(); !file.empty()) {
    record.emplace(file);
    tell_record_warning();
  }
  std::optional<TerminalProgress> progress;
  if (error_is_terminal()) progress.emplace();
  std::string failed_links;
  const BatchTally tally = download_batch(
      texts, {.download = {.save_folder_places = places, .write_tags = !options.no_tags},
              .jobs = options.jobs == 0 ? default_jobs : options.jobs,
              .record = record ? &*record : nullptr,
              .again = options.again,
              .progress =
                  [&progress](const BatchProgress& now) {
                    if (progress) progress->report(now);
                    return StopRequests::signal_number() == 0;
                  },
              .song_ended =
                  [&](std::size_t index, const BatchSong& song) {
                    if (progress) progress->clear();
                    if (song.outcome.saved) {
                      write_output(song.outcome.saved_path + "\n");
                    } else {
                      write_output(links[index] + '\t' +
                                   text_to_utf8(one_line(song.outcome.message)) + "\n");
                      failed_links += links[index] + "\n";
                    }
                  }});
  progress.reset();
  // Stopped: the lines of the songs under way are not written, nor any other.
  if (StopRequests::signal_number() != 0) return stopped_exit_status(StopRequests::signal_number());
  int status = tally.failed == 0 ? all_saved : some_failed;
  if (options.failed && !write_failed_links(*options.failed, failed_links)) status = some_failed;
  tell_record_warning();
  if (links.size() >= 2) write_error(text_to_utf8(batch_summary(tally)) + "\n");
  return status;
}
