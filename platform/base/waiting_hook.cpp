/*
 * Keeps the hook in one global pointer; a null pointer answers true, so waits go on.
 */
#include "platform/base/waiting_hook.h"

namespace {
WaitingHook installed_hook = nullptr;
}

void set_waiting_hook(WaitingHook hook) {
  installed_hook = hook;
}

bool run_waiting_hook() {
  return installed_hook == nullptr || installed_hook();
}
