#pragma once
// What a caller runs while the platform waits on the network. The platform's waits call the
// hook at least every waiting_hook_interval_ms; the window layer installs one that keeps the
// window painting and gives the wait up once the window is closed. Until then the hook does
// nothing and every wait goes on.

// Returns false when the wait is to be given up.
using WaitingHook = bool (*)();

// The longest stretch a network wait goes without calling the hook.
inline constexpr int waiting_hook_interval_ms = 50;

// Installs `hook` (null restores the hook that does nothing).
void set_waiting_hook(WaitingHook hook);

// Runs the installed hook once; false when it asks to give the wait up.
bool run_waiting_hook();
