/*
 * Reads the executable's path from the "/proc/self/exe" link, growing the buffer until the path
 * fits.
 */
#include <unistd.h>

#include "app/command/places/executable_path.h"

std::string executable_path() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    // A length equal to the buffer size may be cut short: 256 bytes filled means trying again with
    // 512.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);  // possibly cut short: try again with more room
  }
}
