/*
 * Writes a file as a head followed by a line repeated to reach a given size, and gives a path
 * rooted at "/" and the running executable's directory.
 */
#include "bench/support/bench_files.h"

#include <fstream>

void write_repeated_file(const std::filesystem::path& file, const std::string& head,
                         const std::string& line, std::size_t size) {
  // Lines gathered into blocks of about 1 MiB, so that large files are written quickly.
  std::string block;
  while (block.size() < (1u << 20)) block += line;
  std::ofstream out(file, std::ios::binary);
  out << head;
  std::size_t written = head.size();
  // Whole blocks go while they fit, then single lines, so the last line can carry the file past
  // `size` by up to one line's length minus one.
  while (written + block.size() <= size) {
    out << block;
    written += block.size();
  }
  while (written < size) {
    out << line;
    written += line.size();
  }
}

std::string root_path(const std::string& name) {
  std::string path = "/";
  return path += name;
}

std::filesystem::path executable_directory() {
  std::error_code ignored;
  // When the link cannot be read, the empty path gives an empty directory.
  return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}
