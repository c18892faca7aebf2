/*
 * Opens, writes and places a temporary file in turn, stopping at the first step that fails.
 */
#include "app/command/disk/write_file.h"

#include "app/command/disk/temporary_file.h"
#include "text/text_encoding.h"

bool write_file(const Text& path, const Bytes& data) {
  TemporaryFile file(text_to_utf8(path));
  return file.is_open() && file.write(data.data(), data.size()) && file.put_in_place();
}
