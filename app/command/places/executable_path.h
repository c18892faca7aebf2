#pragma once
// Where the running program's file is; each system tells it its own way.
#include <string>

// The executable's full path as the file system names it (UTF-8; converted from UTF-16 on
// Windows); empty if the system does not tell it.
std::string executable_path();
