// The Win32 window's box after a song is saved, driven under Wine: its buttons, and the shell
// calls "播放" and "打开文件夹" make, seen through recorders in the shell's place. Needs a
// display and the loopback server: scripts/test-windows runs it in a virtual X server.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/command/places/run_directory.h"
#include "app/win32/main_window.h"
#include "platform/codepage/wide_utf8.h"
#include "tests/windows/box_answerer.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"
#include "tests/windows/window_controls.h"

namespace {

struct ShellExecuteCall {
  std::wstring verb;
  std::wstring file;
  // True only when the caller passed a null parameters pointer.
  bool no_parameters;
  int show;
};
struct OpenFolderCall {
  std::wstring item;  // the path the item list names
  UINT count;
  DWORD flags;
};

// The recorders are plain function pointers with no context, so they write to these globals. SetUp
// clears them before each test.
std::vector<ShellExecuteCall> shell_execute_calls;
std::vector<OpenFolderCall> open_folder_calls;
// What record_open_folder returns. A test sets it to a failure to reach the window's fallback
// path.
HRESULT open_folder_result = S_OK;

HINSTANCE WINAPI record_shell_execute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                      LPCWSTR, INT show) {
  // Null strings are stored as empty so that comparisons need no null checks.
  shell_execute_calls.push_back({verb != nullptr ? verb : L"", file != nullptr ? file : L"",
                                 parameters == nullptr, show});
  // ShellExecute reports success with any value greater than 32; 33 is the smallest such value.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));  // above 32: success
}

HRESULT WINAPI record_open_folder(PCIDLIST_ABSOLUTE item, UINT count, PCUITEMID_CHILD_ARRAY,
                                  DWORD flags) {
  // Zero-filled, so a failed SHGetPathFromIDListW records an empty path.
  wchar_t path[MAX_PATH] = {};
  SHGetPathFromIDListW(item, path);
  open_folder_calls.push_back({path, count, flags});
  return open_folder_result;
}

class Win32SavedSongBox : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_LOOPBACK_SERVER();
    shell_execute_calls.clear();
    open_folder_calls.clear();
    open_folder_result = S_OK;
  }
  // Removes the saved song so that the next test's existence check sees only its own download.
  void TearDown() override { DeleteFileW(song_path.c_str()); }

  // Saves the song through a shown window whose shell calls are recorded; returns when its
  // box is answered.
  void download(const std::string& path) {
    // The recorders stand in for the shell, so Play and Open Folder reach them and not real
    // programs.
    MainWindow window(GetModuleHandleW(nullptr),
                      ShellCalls{.shell_execute = &record_shell_execute,
                                 .open_folder_and_select_items = &record_open_folder});
    ASSERT_NE(window.handle(), nullptr);
    ShowWindow(window.handle(), SW_SHOWNORMAL);
    SetWindowTextW(edit_box_of(window.handle()),
                   wide_from_utf8(loopback_origin() + path).c_str());
    // Sent rather than posted, so the click is fully handled before the next line closes the
    // window.
    SendMessageW(button_of(window.handle()), BM_CLICK, 0, 0);
    // Closes the window the way a user would; the window object itself is destroyed when it leaves
    // this scope.
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    MSG message;  // the quit request the closed window posted is not for this test's loop
    // Removes every WM_QUIT waiting in the queue, not just the first one.
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  const std::wstring folder = wide_from_utf8(run_directory_path());
  const std::wstring song_path = folder + L"\\山间的歌声.mp3";
};

TEST_F(Win32SavedSongBox, OffersPlayAndOpenFolderBesideTheDefaultButton) {
  const BoxAnswerer answerer(BoxAnswerer::click(L"确定"));
  download(std::string(loopback_routes::share_path));
  ASSERT_NE(GetFileAttributesW(song_path.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(answerer.shown().size(), 1u);
  const ShownBox& box = answerer.shown()[0];
  EXPECT_EQ(box.message, L"山间的歌声下载成功") << "the message is unchanged";
  // Order matters: both extra buttons come before 确定, which stays the default. Pressing it only
  // closes the box, so neither recorder is called.
  EXPECT_EQ(box.buttons, (std::vector<std::wstring>{L"播放", L"打开文件夹", L"确定"}));
  EXPECT_EQ(box.default_button, L"确定");
  EXPECT_TRUE(shell_execute_calls.empty());
  EXPECT_TRUE(open_folder_calls.empty());
}

TEST_F(Win32SavedSongBox, AFailureBoxStaysAPlainBox) {
  const BoxAnswerer answerer(BoxAnswerer::press(VK_RETURN));
  // This route's save fails, and its box keeps the single button; Enter dismisses it.
  download(std::string(loopback_routes::gbk_page_path));
  ASSERT_EQ(answerer.shown().size(), 1u);
  EXPECT_EQ(answerer.shown()[0].buttons.size(), 1u);
}

TEST_F(Win32SavedSongBox, PlayOpensTheSongWithItsDefaultApplication) {
  const BoxAnswerer answerer(BoxAnswerer::click(L"播放"));
  download(std::string(loopback_routes::share_path));
  ASSERT_EQ(answerer.shown().size(), 1u);
  ASSERT_EQ(shell_execute_calls.size(), 1u);
  EXPECT_EQ(shell_execute_calls[0].verb, L"open");
  EXPECT_EQ(shell_execute_calls[0].file, song_path);
  EXPECT_TRUE(shell_execute_calls[0].no_parameters);
  // Play opens the saved file with the verb "open", no parameters and a normal window.
  EXPECT_EQ(shell_execute_calls[0].show, SW_SHOWNORMAL);
  EXPECT_TRUE(open_folder_calls.empty());
}

TEST_F(Win32SavedSongBox, OpenFolderSelectsTheSongInItsFolder) {
  const BoxAnswerer answerer(BoxAnswerer::click(L"打开文件夹"));
  download(std::string(loopback_routes::share_path));
  ASSERT_EQ(open_folder_calls.size(), 1u);
  EXPECT_EQ(open_folder_calls[0].item, song_path);
  // A zero count with no child array asks the shell to select the item that the absolute list
  // names.
  EXPECT_EQ(open_folder_calls[0].count, 0u) << "the item itself is selected";
  EXPECT_TRUE(shell_execute_calls.empty());
}

TEST_F(Win32SavedSongBox, OpenFolderOpensTheFolderWhenTheShellCannotSelect) {
  // The failure makes the window fall back to opening the folder with ShellExecute.
  open_folder_result = E_FAIL;
  const BoxAnswerer answerer(BoxAnswerer::click(L"打开文件夹"));
  download(std::string(loopback_routes::share_path));
  ASSERT_EQ(shell_execute_calls.size(), 1u);
  EXPECT_EQ(shell_execute_calls[0].verb, L"open");
  EXPECT_EQ(shell_execute_calls[0].file, folder);
}

TEST_F(Win32SavedSongBox, EnterAndEscOnlyCloseTheBox) {
  // The recorders are cleared only in SetUp, so calls accumulate over both passes, and the checks
  // after the loop cover both keys.
  for (const WORD key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Esc");
    const BoxAnswerer answerer(BoxAnswerer::press(key));
    download(std::string(loopback_routes::share_path));
    EXPECT_EQ(answerer.shown().size(), 1u);
  }
  EXPECT_TRUE(shell_execute_calls.empty());
  EXPECT_TRUE(open_folder_calls.empty());
}

}  // namespace
