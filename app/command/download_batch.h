#pragma once
// Many links saved side by side: each the same download command, run by a small pool of
// workers, while the caller's thread hears, in the list's order, how each one ended, and how
// far the whole batch has come.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/command/download_command.h"
#include "text/types.h"

class SavedSongs;

// The most songs saved at once, and so the most connections the batch opens to one host (as
// a browser opens at most six).
inline constexpr int most_jobs = 6;
// Songs saved at once unless the user asks otherwise: enough to keep a link of a few tens of
// milliseconds' round trip busy.
inline constexpr int default_jobs = 6;

// How one link of the batch ended.
struct BatchSong {
  DownloadOutcome outcome = {};
  // Saved in an earlier run (or earlier in this batch) and still there unchanged: nothing was
  // downloaded, and `outcome.saved_path` names the file.
  bool saved_before = false;
};

// How far the batch has come.
struct BatchProgress {
  int ended = 0;              // links whose song is saved or failed
  int all = 0;                // links in the batch
  double fraction = 0;        // of the whole batch, from 0 to 1: ended songs and parts of others
  std::int64_t received = 0;  // media bytes received so far, by all songs
  // The bytes the songs begun so far announced, -1 while one of them announced none.
  std::int64_t announced = -1;
};

struct BatchTally {
  int all = 0;
  int saved = 0;
  int saved_before = 0;
  int failed = 0;
};

struct BatchServices {
  // Where songs go and whether they are tagged; its progress is left out (see `progress`).
  DownloadServices download = {};
  // Songs saved at once, from 1 to most_jobs.
  int jobs = default_jobs;
  // The record of songs saved by earlier runs (may be null): a link whose song is still there
  // is not downloaded again unless `again`, and every song saved is added to it.
  SavedSongs* record = nullptr;
  bool again = false;
  // Called on the caller's thread about every 100 ms while songs are saved; returning false
  // stops the batch: the songs under way are given up and no other starts. May be empty.
  std::function<bool(const BatchProgress& progress)> progress = {};
  // Called on the caller's thread for each link, in the list's order, as soon as it and
  // every link before it have ended. May be empty.
  std::function<void(std::size_t index, const BatchSong& song)> song_ended = {};
};

// What a window's batch starts from: songs saved where the window saves them (beside the
// program, see places_beside_program), as many at once as by default, each downloaded even
// when saved before (the window's button always downloads), and noted in `record` (may be
// null). The window adds its progress and what it does with each song.
BatchServices window_batch_services(SavedSongs* record);

// Saves the songs of `links` (each as download_command takes it), at most `services.jobs` at
// once. The same link twice is downloaded once. Returns how many were saved, found saved
// before, and failed; after a stop, only the links that ended before it are counted.
BatchTally download_batch(const std::vector<Text>& links, const BatchServices& services);
