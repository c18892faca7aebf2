#include "platform/base/waiting_hook.h"

namespace {
WaitingHook installed_hook = nullptr;
}

void set_waiting_hook(WaitingHook hook) {
  installed_hook = hook;
}

void run_waiting_hook() {
  if (installed_hook) installed_hook();
}
