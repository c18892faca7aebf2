#pragma once
// Where the running program's file is; each system tells it its own way.
#include <string>

// The executable's full path as the file system names it (UTF-8 on Linux); empty if the
// system does not tell it.
std::string executable_path();
