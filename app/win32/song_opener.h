#pragma once
// What the user may do with a saved song from the box that says it was saved: play it with
// the application Windows opens its type with, or see it in its folder, selected.
#include <windows.h>
#include <shlobj.h>

#include <string>

// The shell functions that open a saved song. A test can put recorders in their place to
// see the exact arguments.
struct ShellCalls {
  decltype(&ShellExecuteW) shell_execute = &ShellExecuteW;
  decltype(&SHOpenFolderAndSelectItems) open_folder_and_select_items =
      &SHOpenFolderAndSelectItems;
};

// Opens the song at `path` (UTF-8) with its type's default application ("open").
void play_song(const ShellCalls& shell, HWND owner, const std::string& path);

// Opens the folder of the song at `path` (UTF-8) in Explorer with the song selected; when the
// shell cannot, opens the folder.
void show_song_in_folder(const ShellCalls& shell, HWND owner, const std::string& path);
