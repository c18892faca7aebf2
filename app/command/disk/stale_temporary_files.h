#pragma once
// Temporary files a crash left behind: where a song's file has a name while it is written
// (on Windows, and on Linux where the file system cannot create a file without one), a
// process that died mid-download leaves it in the save folder.
#include <string>

// Removes the regular files in `folder` (UTF-8) named as the program names its temporary
// files (".songsaver-" and six to eight letters or digits) that were last written more than
// a day ago, so no download still running can own them. Looks at each folder once a run.
void remove_stale_temporary_files(const std::string& folder);
