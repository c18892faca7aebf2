#pragma once
// The program's message boxes: modal boxes captioned "信息：", with no icon, owned by no
// window and modal for the whole program; each returns when it is closed.
#include "text/types.h"

// Shows `text` with one OK button.
void message_box(const Text& text);

// What the user chose in the box that says a song was saved.
enum class SavedSongChoice { close, play, show_in_folder };

// Shows `text`, the message of a saved song, with the buttons "播放", "打开文件夹" and
// "确定"; "确定" is the default, and Enter and Esc close the box.
SavedSongChoice saved_song_box(const Text& text);

// Shows `text`, the message that ends a batch of several songs, with the buttons
// "打开文件夹" and "确定" ("确定" the default, Enter and Esc close the box); true when the user
// chose to open the folder.
bool batch_box(const Text& text);
