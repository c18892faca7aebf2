// Apart from the tests that use it: <windows.h> and our own platform types do not meet.
#include "tests/support/wine_differences.h"

#include <windows.h>

bool running_under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
