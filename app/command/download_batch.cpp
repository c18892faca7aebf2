#include "app/command/download_batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "app/command/page/share_link.h"
#include "app/command/places/save_folder.h"
#include "app/command/places/user_folders.h"
#include "app/command/record/saved_songs.h"
#include "platform/com/com_init.h"
#include "text/text_encoding.h"

namespace {

constexpr auto progress_interval = std::chrono::milliseconds(100);

// How far one song under way has come, written by its worker, read by the caller's thread.
struct SongSlot {
  std::atomic<std::int64_t> received{0};
  std::atomic<std::int64_t> total{0};  // -1 when the server announced none
};

// The batch while it runs: which link comes next, what each ended as, and whether to stop.
class RunningBatch {
 public:
  RunningBatch(const std::vector<Text>& links, const BatchServices& services)
      : links_(links), services_(services), ended_(links.size()), slots_(links.size()) {
    // A link seen before is saved once, by the first of its kind.
    std::map<std::string, std::size_t> first_of_link;
    for (std::size_t index = 0; index < links.size(); ++index) {
      std::string key = text_to_utf8(share_link_to_send(links[index]));
      const auto [first, inserted] = first_of_link.try_emplace(key, index);
      if (inserted) {
        to_download_.push_back(index);
        keys_.push_back(std::move(key));
      } else {
        keys_.emplace_back();
      }
      first_of_.push_back(first->second);
    }
  }

  BatchTally run() {
    const std::size_t workers = std::min<std::size_t>(
        static_cast<std::size_t>(std::clamp(services_.jobs, 1, most_jobs)), to_download_.size());
    std::vector<std::thread> running;
    for (std::size_t worker = 0; worker < workers; ++worker) {
      try {
        running.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // the system has no more threads to give: those started do the work
      }
    }
    // Without a thread of its own, the batch saves its songs one after another right here.
    if (running.empty()) work();
    report_until_done();
    for (std::thread& worker : running) worker.join();
    return tally_;
  }

 private:
  // A worker: songs from the list, one after another, until none is left or the batch stops.
  void work() {
    const ComInitialization automation;
    for (;;) {
      const std::size_t next = next_.fetch_add(1);
      if (next >= to_download_.size() || stopping_.load()) return;
      const std::size_t index = to_download_[next];
      BatchSong song = save(index);
      const std::lock_guard hold(mutex_);
      ended_[index] = std::move(song);
      changed_.notify_one();
    }
  }

  BatchSong save(std::size_t index) {
    const std::string& key = keys_[index];
    if (services_.record != nullptr && !services_.again) {
      if (std::optional<std::string> saved = services_.record->saved_file(key)) {
        return {.outcome = {.saved = true, .message = {}, .saved_path = std::move(*saved)},
                .saved_before = true};
      }
    }
    SongSlot& slot = slots_[index];
    DownloadServices services = services_.download;
    services.progress = [this, &slot](std::int64_t received, std::int64_t total) {
      slot.received.store(received);
      slot.total.store(total);
      return !stopping_.load();
    };
    BatchSong song{.outcome = download_command(links_[index], services)};
    if (song.outcome.saved && services_.record != nullptr) {
      services_.record->remember(key, song.outcome.saved_path);
    }
    return song;
  }

  // On the caller's thread: tells each link's end in order, and the progress between, until
  // every link has ended or the batch stopped.
  void report_until_done() {
    std::unique_lock hold(mutex_);
    while (told_ < links_.size()) {
      tell_ended(hold);
      if (told_ == links_.size()) break;
      changed_.wait_for(hold, progress_interval);
      const BatchProgress now = progress();
      hold.unlock();
      const bool go_on = !services_.progress || services_.progress(now);
      hold.lock();
      if (!go_on) {
        // The workers end the songs under way and start no other; run() waits for them.
        stopping_.store(true);
        return;
      }
    }
  }

  // Tells the links that have ended, in order, up to the first still under way.
  void tell_ended(std::unique_lock<std::mutex>& hold) {
    while (told_ < links_.size() && !stopping_.load()) {
      const std::size_t first = first_of_[told_];
      if (!ended_[first]) return;
      BatchSong song = *ended_[first];
      // A link seen before: its song was saved (or failed) as the first of its kind.
      if (first != told_ && song.outcome.saved) song.saved_before = true;
      count(song);
      const std::size_t index = told_++;
      hold.unlock();
      if (services_.song_ended) services_.song_ended(index, song);
      hold.lock();
    }
  }

  void count(const BatchSong& song) {
    ++tally_.all;
    if (!song.outcome.saved) {
      ++tally_.failed;
    } else if (song.saved_before) {
      ++tally_.saved_before;
    } else {
      ++tally_.saved;
    }
  }

  BatchProgress progress() const {
    BatchProgress now{.all = static_cast<int>(links_.size()), .announced = 0};
    double songs = 0;
    for (std::size_t index = 0; index < links_.size(); ++index) {
      const std::size_t first = first_of_[index];
      const SongSlot& slot = slots_[first];
      const std::int64_t received = slot.received.load();
      if (first == index && (received > 0 || ended_[first])) {
        now.received += received;
        const std::int64_t total = slot.total.load();
        now.announced = total < 0 || now.announced < 0 ? -1 : now.announced + total;
      }
      if (ended_[first]) {
        ++now.ended;
        songs += 1;
      } else if (const std::int64_t total = slot.total.load(); total > 0) {
        songs += std::min(1.0, static_cast<double>(received) / static_cast<double>(total));
      }
    }
    now.fraction = links_.empty() ? 1.0 : songs / static_cast<double>(links_.size());
    return now;
  }

  const std::vector<Text>& links_;
  const BatchServices& services_;
  std::vector<std::string> keys_;         // each link as sent, in UTF-8; empty for a repeat
  std::vector<std::size_t> first_of_;     // the first link of each link's kind
  std::vector<std::size_t> to_download_;  // the first of each kind, in order
  std::atomic<std::size_t> next_{0};      // in to_download_
  std::atomic<bool> stopping_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<BatchSong>> ended_;  // guarded by mutex_
  std::vector<SongSlot> slots_;
  std::size_t told_ = 0;
  BatchTally tally_;
};

}  // namespace

BatchServices window_batch_services(SavedSongs* record) {
  return {.download = {.save_folder_places = places_beside_program(music_folder(), home_folder())},
          .jobs = default_jobs,
          .record = record,
          .again = true};
}

BatchTally download_batch(const std::vector<Text>& links, const BatchServices& services) {
  return RunningBatch(links, services).run();
}
