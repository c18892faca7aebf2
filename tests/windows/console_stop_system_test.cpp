// The console command line stopped by Ctrl+Break while a song is on its way: the transfer
// ends, the output folder is left as it was, nothing is printed, and the exit status is 128
// and SIGBREAK's number.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/codepage/wide_utf8.h"
#include "tests/support/wine_differences.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"

namespace {

// songsaver.com, two folders above this test in the build.
std::wstring console_program() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(std::wstring(path, length))
             .parent_path()
             .parent_path()
             .parent_path() /
         L"songsaver.com";
}

// A process handle closed with its owner.
struct ProcessHandles {
  PROCESS_INFORMATION information{};
  ~ProcessHandles() {
    if (information.hProcess != nullptr) CloseHandle(information.hProcess);
    if (information.hThread != nullptr) CloseHandle(information.hThread);
  }
};

TEST(ConsoleStop, CtrlBreakEndsTheRunAndLeavesTheFolderAsItWas) {
  SKIP_WITHOUT_LOOPBACK_SERVER();
  // The test and the program share a console, as a program and its shell do.
  AllocConsole();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("console-stop-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  std::wstring command =
      L"\"" + console_program() + L"\" -o \"" + folder.wstring() + L"\" " +
      wide_from_utf8(loopback_origin() + std::string(loopback_routes::unhurried_share_path));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  ProcessHandles process;
  // A process group of its own, so the event reaches the program and not this test.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                             CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                             &process.information));
  Sleep(1500);  // the unhurried song takes about five seconds
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.information.dwProcessId) &&
      running_under_wine()) {
    TerminateProcess(process.information.hProcess, 1);
    WaitForSingleObject(process.information.hProcess, INFINITE);
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "Wine cannot send a console event to another process ("
                 << "GenerateConsoleCtrlEvent fails)";
  }
  ASSERT_EQ(WaitForSingleObject(process.information.hProcess, 30000), WAIT_OBJECT_0)
      << "the Ctrl+Break went unheard";
  DWORD status = 0;
  GetExitCodeProcess(process.information.hProcess, &status);

  EXPECT_EQ(status, 128u + 21u);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

}  // namespace
