#pragma once
// Where the program lives. "/" separates path components ("\" on Windows); a directory never
// ends with one, so for an executable at "/" the run directory is the empty text.
#include <string>

#include "text/types.h"

// The directory that holds the running executable.
Text run_directory();
// The same directory as the file system names it: the bytes that the system gave for it,
// valid UTF-8 or not, so that paths built on it always reach the right place.
std::string run_directory_path();

// `path` without its last separator and what follows (searched character by character, so the
// trail byte of a double-byte character is never taken for a separator); a path without a
// separator is returned as it is.
Text directory_of(const Text& path);
