#pragma once
// The work of one press of "下载歌曲", apart from any window: shared by the window and the
// command line, which supply only what they own through DownloadServices.
#include <string>

#include "app/command/save_folder.h"
#include "platform/inet/media_client.h"
#include "text/types.h"

// What a shell lends the command.
struct DownloadServices {
  // Where songs may go (see choose_save_folder).
  SaveFolderPlaces save_folder_places;
  // Hears how far the media has come and can stop it; may be empty.
  MediaProgress progress;
};

struct DownloadOutcome {
  bool saved = false;
  // What to tell the user: "<title>下载成功" on success, otherwise what went wrong.
  Text message;
  // The saved song's full path as the file system names it; empty unless saved.
  std::string saved_path;
};

// Fetches the share page at `share_link` (sent as typed), cuts the media address and the
// title out of it, and saves the media as "<title>.mp3", streamed to disk as it arrives.
DownloadOutcome download_command(const Text& share_link, const DownloadServices& services);
