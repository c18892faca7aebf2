/*
 * Builds the record's path inside the state folder, or returns empty when there is no such folder.
 */
#include "app/command/record/saved_songs_file.h"

#include "app/command/disk/path_separator.h"
#include "app/command/places/user_folders.h"

std::string saved_songs_file() {
  std::string state = state_folder();
  if (state.empty()) return {};
  if (state.ends_with(path_separator[0])) state.pop_back();  // the root
  return path_in(path_in(state, "songsaver"), "saved-songs.tsv");
}
