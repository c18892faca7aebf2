#include <windows.h>

#include <atomic>

#include "app/cli/stop_requests.h"
#include "platform/base/waiting_hook.h"

namespace {

// The C runtime's numbers for the signals these events stand for; a closing console is a
// hang-up.
constexpr int interrupt_signal = 2;
constexpr int break_signal = 21;
constexpr int hang_up_signal = 1;

// Windows ends the process once the handler returns from a closing console's event, and
// at the latest after about five seconds; the handler waits this long for the stop.
constexpr DWORD longest_wait_for_stop_ms = 4500;

std::atomic<int> requested{0};
// Set once the command line has stopped and cleaned up; read by the handler's thread.
std::atomic<HANDLE> stopped{nullptr};

bool no_stop_requested() {
  return requested.load() == 0;
}

BOOL WINAPI request_stop(DWORD event) {
  int signal_number = 0;
  switch (event) {
    case CTRL_C_EVENT:
      signal_number = interrupt_signal;
      break;
    case CTRL_BREAK_EVENT:
      signal_number = break_signal;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      signal_number = hang_up_signal;
      break;
    default:
      return FALSE;
  }
  int none = 0;
  // A second request goes to the default handler, which ends the process.
  if (!requested.compare_exchange_strong(none, signal_number)) return FALSE;
  if (const HANDLE event = stopped.load(); signal_number == hang_up_signal && event != nullptr) {
    WaitForSingleObject(event, longest_wait_for_stop_ms);
  }
  return TRUE;
}

}  // namespace

StopRequests::StopRequests() {
  stopped.store(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  SetConsoleCtrlHandler(&request_stop, TRUE);
  set_waiting_hook(&no_stop_requested);
}

StopRequests::~StopRequests() {
  set_waiting_hook(nullptr);
  const HANDLE event = stopped.exchange(nullptr);
  if (event != nullptr) SetEvent(event);
  SetConsoleCtrlHandler(&request_stop, FALSE);
  // A handler still waiting was released by the event; one that has not begun to wait finds
  // no event and returns at once.
  if (event != nullptr) CloseHandle(event);
}

int StopRequests::signal_number() {
  return requested.load();
}
