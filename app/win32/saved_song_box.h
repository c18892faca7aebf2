#pragma once
// The box that says a song was saved: captioned "信息：", the message with no icon, and the
// buttons "播放", "打开文件夹" and "确定", the default; Enter and Esc close it.
#include <windows.h>

#include "text/types.h"

// What the user chose in the box.
enum class SavedSongChoice { close, play, show_in_folder };

// Shows `text` (one or two lines) in the box, modal for `owner`; returns the choice once the
// box is closed.
SavedSongChoice saved_song_box(HWND owner, const Text& text);

// Shows `text`, the message that ends a batch of several songs, in the same box without
// "播放"; true when the user chose "打开文件夹".
bool batch_box(HWND owner, const Text& text);
