#pragma once
// Records every fsync of this process (the test program's own fsync stands in for the C
// library's and passes the call on): which file was flushed, under which name at that moment
// and how large it was, so a test can tell that a file reached the disk before it was renamed.
#include <sys/types.h>

#include <string>
#include <vector>

struct SyncedFile {
  std::string path;  // the name the file had when it was flushed
  ino_t inode = 0;
  off_t size = 0;
};

std::vector<SyncedFile> synced_files();
void forget_synced_files();
