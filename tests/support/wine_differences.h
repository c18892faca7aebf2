#pragma once
// Tables of cases that run against our Linux stand-ins and against the system's own components
// under Wine, whose components differ from Windows' own in a few known ways. A row names such a
// difference; under Wine it is skipped, with its reason printed.
#include <cstdio>

// Whether the test runs under Wine.
#ifdef _WIN32
bool running_under_wine();  // tests/windows/wine_detection.cpp
#else
inline bool running_under_wine() {
  return false;
}
#endif

// Whether the row `row` is to be skipped: under Wine, when `wine_differs` names how Wine
// differs from Windows there (null: it does not). Prints the skip and its reason.
inline bool skipped_under_wine(const char* row, const char* wine_differs) {
  if (wine_differs == nullptr || !running_under_wine()) return false;
  std::printf("[  SKIPPED ] row \"%s\": %s\n", row, wine_differs);
  return true;
}
