#pragma once
// A file as TagLib reads and writes it, within bounds: the file may not grow past a size,
// and the work may not last past a deadline. Past either, nothing more is written and reads
// come back empty, so TagLib's save ends soon with a file the caller must not keep.
#include <taglib/tfilestream.h>

#include <chrono>

class BoundedFileStream : public TagLib::FileStream {
 public:
  // Opens `file` for reading and writing; it may grow by `growth` bytes.
  BoundedFileStream(TagLib::FileName file, long growth,
                    std::chrono::steady_clock::time_point deadline);

  // Whether a bound was reached: what TagLib wrote since is incomplete.
  bool bound_reached() const { return bound_reached_; }

  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector& data) override;
  void insert(const TagLib::ByteVector& data, unsigned long start = 0,
              unsigned long replace = 0) override;

 private:
  // Whether a file of `size` bytes may come of the next step; false from the first step
  // that would pass a bound on.
  bool within_bounds(long size);

  long largest_size_;
  std::chrono::steady_clock::time_point deadline_;
  bool bound_reached_ = false;
};
