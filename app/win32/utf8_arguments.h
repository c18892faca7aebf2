#pragma once
// The program's arguments in UTF-8, read from the wide command line: the narrow arguments
// main() gets are in the system's ANSI code page, where a Chinese share message would not
// survive on most machines.
#include <string>
#include <vector>

class Utf8Arguments {
 public:
  Utf8Arguments();
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int count() const { return static_cast<int>(arguments_.size()); }
  // The arguments as main() would have them, the last one followed by a null.
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;
};
