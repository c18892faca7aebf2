#pragma once
// Files the benchmarks serve, made in a temporary directory (tests/support/temporary_directory.h).
#include <cstddef>
#include <filesystem>
#include <string>

// Writes `head`, then `line` repeated until the file holds at least `size` bytes.
void write_repeated_file(const std::filesystem::path& file, const std::string& head,
                         const std::string& line, std::size_t size);

// The path by which a server serving the directory gives the file `name` at its top.
std::string root_path(const std::string& name);

// The directory of the running executable, where the benchmark's own helpers are built.
std::filesystem::path executable_directory();
