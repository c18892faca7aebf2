#pragma once
// What a caller runs while the platform waits on the network. The platform's waits call the
// hook at least every waiting_hook_interval_ms; the window layer installs one that keeps the
// window painting. Until then the hook does nothing.

using WaitingHook = void (*)();

// The longest stretch a network wait goes without calling the hook.
inline constexpr int waiting_hook_interval_ms = 50;

// Installs `hook` (null restores the hook that does nothing).
void set_waiting_hook(WaitingHook hook);

// Runs the installed hook once.
void run_waiting_hook();
