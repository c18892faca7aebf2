#pragma once
// Keeping both of two different recordings that share a title: the second is saved under a
// numbered name instead of replacing the first. Names and paths are UTF-8.
#include <string>
#include <string_view>

// "<title> (<number>).<extension>" for the file name "<title>.<extension>" (a name made by
// song_file_name), with the title shortened at a character boundary so the whole name still fits in the file
// system's 255 bytes.
std::string numbered_file_name(std::string_view file_name, int number);

// Whether the two files hold the same bytes. Read in fixed-size pieces, so any size costs the
// same memory; a file that cannot be read counts as different.
bool same_file_content(const std::string& first_path, const std::string& second_path);

// The name in `folder` (see path_in) under which the new song in `new_song` is saved:
// `file_name` when no such file exists or it holds the same bytes (it is then kept as it
// is), otherwise the first of "<title> (2).mp3", "<title> (3).mp3", ... that is free or
// holds the same bytes.
std::string keep_both_file_name(const std::string& folder, std::string_view file_name,
                                const std::string& new_song);
