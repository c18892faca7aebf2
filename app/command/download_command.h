#pragma once
// The work of one press of "下载歌曲", apart from any window: shared by the window and the
// command line, which supply only what they own through DownloadServices.
#include <string>

#include "app/command/places/save_folder.h"
#include "platform/inet/media_client.h"
#include "text/types.h"

// What a shell lends the command.
struct DownloadServices {
  // Where songs may go (see choose_save_folder).
  SaveFolderPlaces save_folder_places = {};
  // Hears how far the media has come and can stop it; may be empty.
  MediaProgress progress = {};
  // Whether the song gets its title, singer and cover written into it (see work_tags);
  // otherwise it is saved exactly as the server sent it.
  bool write_tags = true;
};

struct DownloadOutcome {
  bool saved = false;
  // What to tell the user, one or two lines separated by "\n": "<title>下载成功", with a
  // second line "已保存到：<full path>" when the song went outside the run directory, or
  // "已保存为：<file name>" when it was kept beside an earlier, different recording;
  // otherwise what went wrong.
  Text message = {};
  // The saved song's full path as the file system names it; empty unless saved.
  std::string saved_path = {};
};

// Takes the link from `pasted` (see share_link_to_send), fetches the share page (one answered
// with an error status is no work's), cuts the media address and the title out of it (the
// address's JSON escapes and the title's HTML references decoded, see decode_json_escapes
// and decode_html_references), and saves the media as "<title>.mp3" in the save folder
// (".m4a", ".ogg", ".flac" or ".wav" when its first bytes say so), streamed to disk as it
// arrives, with its tags. A different recording of the same name is kept: the new one
// gets the next free numbered name (see keep_both_file_name).
DownloadOutcome download_command(const Text& pasted, const DownloadServices& services);
