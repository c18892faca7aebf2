#include <signal.h>

#include <atomic>

#include "app/cli/stop_requests.h"
#include "platform/base/waiting_hook.h"

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// The first request is the one the exit status tells of.
void request_stop(int signal_number) {
  int none = 0;
  requested.compare_exchange_strong(none, signal_number);
}

bool no_stop_requested() {
  return requested.load() == 0;
}

}  // namespace

StopRequests::StopRequests() {
  struct sigaction action = {};
  action.sa_handler = &request_stop;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read of the link list ends at once. The handler serves once;
  // a second signal takes its default action and ends the program.
  action.sa_flags = SA_RESETHAND;
  for (const int signal_number : stop_signals) {
    // A signal the program was started to ignore (nohup, say) stays ignored.
    struct sigaction current = {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal_number, &action, nullptr);
  }
  set_waiting_hook(&no_stop_requested);
}

StopRequests::~StopRequests() {
  set_waiting_hook(nullptr);
  for (const int signal_number : stop_signals) {
    struct sigaction current = {};
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != &request_stop) {
      continue;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

int StopRequests::signal_number() {
  return requested.load();
}
