#pragma once
// Whether the test runs under Wine, whose system components differ from Windows' own in a few
// known ways that a test may step around.
#ifdef _WIN32
bool running_under_wine();  // tests/windows/wine_detection.cpp
#else
inline bool running_under_wine() {
  return false;
}
#endif
