/*
 * Converts a UTF-8 song path to wide text and hands it to the shell through the given ShellCalls.
 * play_song opens the file itself, while show_song_in_folder tries to open its folder with the
 * song selected and otherwise opens the folder alone.
 */
#include "app/win32/song_opener.h"

#include <filesystem>
#include <memory>

#include "platform/codepage/wide_utf8.h"

namespace {

struct ItemListFree {
  void operator()(ITEMIDLIST* items) const noexcept { ILFree(items); }
};

void open_with_shell(const ShellCalls& shell, HWND owner, const std::wstring& path) {
  shell.shell_execute(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

void play_song(const ShellCalls& shell, HWND owner, const std::string& path) {
  open_with_shell(shell, owner, wide_from_utf8(path));
}

void show_song_in_folder(const ShellCalls& shell, HWND owner, const std::string& path) {
  const std::wstring song = wide_from_utf8(path);
  // The song's own item list: the folder is opened with that one item selected.
  const std::unique_ptr<ITEMIDLIST, ItemListFree> item(ILCreateFromPathW(song.c_str()));
  // ItemListFree releases the item list on either return. A null list or a failing HRESULT both
  // fall through to opening the parent folder.
  if (item != nullptr && SUCCEEDED(shell.open_folder_and_select_items(item.get(), 0, nullptr, 0))) {
    return;
  }
  open_with_shell(shell, owner, std::filesystem::path(song).parent_path().wstring());
}
