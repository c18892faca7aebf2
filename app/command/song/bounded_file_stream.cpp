/*
 * Every read, write and insert first asks within_bounds whether the size it would leave stays
 * within the length at opening plus the allowed growth, and whether the deadline has not passed.
 * Once a step fails, the flag stays set, so that step and every later one does nothing.
 */
#include "app/command/song/bounded_file_stream.h"

BoundedFileStream::BoundedFileStream(TagLib::FileName file, long growth,
                                     std::chrono::steady_clock::time_point deadline)
    : TagLib::FileStream(file),
      largest_size_(isOpen() ? length() + growth : 0),
      deadline_(deadline) {}

bool BoundedFileStream::within_bounds(long size) {
  if (!bound_reached_) {
    bound_reached_ = size > largest_size_ || std::chrono::steady_clock::now() > deadline_;
  }
  return !bound_reached_;
}

TagLib::ByteVector BoundedFileStream::readBlock(unsigned long length) {
  // Size 0 never passes the size bound, so reads stop only on the deadline or after an earlier
  // refusal.
  if (!within_bounds(0)) return {};
  return TagLib::FileStream::readBlock(length);
}

void BoundedFileStream::writeBlock(const TagLib::ByteVector& data) {
  // Writing can only make the file as long as where the write ends.
  if (within_bounds(tell() + static_cast<long>(data.size()))) TagLib::FileStream::writeBlock(data);
}

void BoundedFileStream::insert(const TagLib::ByteVector& data, unsigned long start,
                               unsigned long replace) {
  // Example: a 100-byte file, inserting 30 bytes over 10 replaced ones, is checked as 120 bytes.
  const long grown = length() + static_cast<long>(data.size()) - static_cast<long>(replace);
  if (within_bounds(grown)) TagLib::FileStream::insert(data, start, replace);
}
