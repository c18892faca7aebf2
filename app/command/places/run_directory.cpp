/*
 * Derives the executable's directory from executable_path, either converted to text or kept as the
 * bytes the system gave.
 */
#include "app/command/places/run_directory.h"

#include <algorithm>
#include <string>

#include "app/command/disk/path_separator.h"
#include "app/command/places/executable_path.h"
#include "text/text_encoding.h"
#include "text/text_ops.h"

Text run_directory() {
  return directory_of(utf8_to_text(executable_path()));
}

std::string run_directory_path() {
  std::string path = executable_path();
  // The separator never occurs inside a character of UTF-8.
  path.resize(std::min(path.size(), path.rfind(path_separator)));
  return path;
}

Text directory_of(const Text& path) {
  std::int32_t last_separator = -1;
  // Each search starts just past the previous hit, so the loop ends holding the last separator.
  for (std::int32_t found = find_text(path, path_separator); found != -1;
       found = find_text(path, path_separator, found + 1)) {
    last_separator = found;
  }
  return last_separator == -1 ? path : text_left(path, last_separator - 1);
}
