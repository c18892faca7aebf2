/*
 * Saves through a TemporaryFile made for the UTF-8 path, stopping at the first step that fails.
 */
#include "app/write_file.h"

#include "app/text_encoding.h"
#include "app/temporary_file.h"

bool write_file(const Text& path, const Bytes& data) {
  TemporaryFile file(text_to_utf8(path));
  return file.is_open() && file.write(data.data(), data.size()) && file.put_in_place();
}
