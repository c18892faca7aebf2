#include "tests/windows/thread_starts.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<int> started{0};

void NTAPI count_thread_start(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) ++started;
}

}  // namespace

// The loader runs the callbacks listed between the runtime's .CRT$XLA and .CRT$XLZ markers as
// each thread starts.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK
    songsaver_count_thread_start = count_thread_start;

int thread_starts() {
  return started.load();
}
