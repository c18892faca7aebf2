/*
 * On POSIX the UTF-8 bytes go out unchanged, and standard output is flushed after each write.
 */
#include "app/cli/standard_streams.h"

#include <unistd.h>

#include <cstdio>

void write_output(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void write_error(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

bool error_is_terminal() {
  return isatty(STDERR_FILENO) == 1;
}

void redraw_progress(std::string_view utf8) {
  // "\r" returns to the start of the line and "\033[K" erases the rest, so a shorter line leaves
  // nothing behind.
  std::fprintf(stderr, "\r%.*s\033[K", static_cast<int>(utf8.size()), utf8.data());
  std::fflush(stderr);
}
