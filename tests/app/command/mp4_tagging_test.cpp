// An MP4 song is tagged only when its box tree is sound, within bounds, and in a copy: a
// hostile or malformed file, or a disk that fills during the save, leaves the song saved
// exactly as received and nothing else on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command/save_media.h"
#include "app/command/song/bounded_file_stream.h"
#include "app/command/song/mp4_layout.h"
#include "tests/app/file_size_limit.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"

namespace {

using namespace std::string_literals;
using test_support::Response;
using test_support::TestServer;

// Writes the low `size` bytes of value, most significant first. For example, (0x0102, 4) gives 00
// 00 01 02, and any higher bytes are lost.
std::string big_endian(std::uint64_t value, int size) {
  std::string bytes;
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
    bytes += static_cast<char>(value >> shift & 0xFF);
  }
  return bytes;
}

std::string box(const std::string& type, const std::string& payload) {
  // The 4-byte size counts the 8-byte header (size plus type) as well as the payload, so
  // box("free", 8 zero bytes) is 16 bytes.
  return big_endian(8 + payload.size(), 4) + type + payload;
}

// A box whose header says `size`, whatever its payload.
std::string box_claiming(std::uint32_t size, const std::string& type, const std::string& payload) {
  return big_endian(size, 4) + type + payload;
}

// A chunk-offset table claiming `count` entries, holding `entries`.
std::string offset_table(const std::string& type, std::uint32_t count,
                         const std::vector<std::uint64_t>& entries) {
  // Version and flags are four zero bytes, followed by the claimed count. The entries are written
  // as given, 8 bytes each in co64 and 4 in stco, so count and entries can disagree on purpose.
  std::string payload = big_endian(0, 4) + big_endian(count, 4);
  for (std::uint64_t entry : entries) payload += big_endian(entry, type == "co64" ? 8 : 4);
  return box(type, payload);
}

const std::string file_type = box("ftyp", "M4A "s + big_endian(0, 4) + "M4A isom");

std::string movie_holding(const std::string& sample_table_box) {
  // Chunk offset tables are placed on this moov/trak/mdia/minf/stbl path.
  return box("moov", box("trak", box("mdia", box("minf", box("stbl", sample_table_box)))));
}

const std::string audio = "audio frames that must reach the disk as they came";

// A small MP4 that TagLib takes: its one chunk offset points at the media data.
std::string sound_mp4() {
  // The first build only measures the movie, whose size does not depend on the offset value
  // because stco entries are fixed width. media_start then adds the ftyp and moov sizes and the
  // 8-byte mdat header, which gives the first audio byte.
  const std::string movie = movie_holding(offset_table("stco", 1, {0}));
  const std::uint64_t media_start = file_type.size() + movie.size() + 8;
  return file_type + movie_holding(offset_table("stco", 1, {media_start})) + box("mdat", audio);
}

struct Malformed {
  const char* name;
  std::string file;
};

// Box trees that the check before tagging refuses.
std::vector<Malformed> malformed_trees() {
  const std::string media = box("mdat", audio);
  std::string truncated_movie =  // 385 bytes: a movie box far longer than the file
      file_type +
      box_claiming(
          0x10000, "moov",
          box("trak", box("mdia", box("minf", box("stbl", offset_table("co64", 0xFFFFFF, {}))))));
  // The built tree is 80 bytes (24 for ftyp, 56 for moov), and resize pads it with zero bytes. The
  // moov header still claims 65,536 bytes.
  truncated_movie.resize(385, '\0');
  std::string deep = offset_table("stco", 0, {});
  // Forty trak boxes wrap an empty stco, a depth the layout check refuses.
  for (int level = 0; level < 40; ++level) deep = box("trak", deep);
  return {
      {"a truncated movie box claiming 16,777,215 64-bit offsets", truncated_movie},
      {"a 32-bit offset table claiming a million entries",
       file_type + movie_holding(offset_table("stco", 1'000'000, {40})) + media},
      {"a 64-bit offset table one entry short",
       file_type + movie_holding(offset_table("co64", 3, {40, 41})) + media},
      {"an offset table shorter than its header",
       file_type + movie_holding(box("stco", big_endian(0, 4))) + media},
      {"a box larger than its parent",
       file_type + box("moov", box("trak", box_claiming(400, "mdia", ""))) + media},
      {"a zero-size box", file_type + box("moov", box_claiming(0, "trak", "")) + media},
      {"a box smaller than its header",
       file_type + box("moov", box_claiming(4, "trak", "")) + media},
      {"a 64-bit size past the file",
       file_type + box("moov", big_endian(1, 4) + "trak" + big_endian(1ULL << 40, 8)) + media},
      {"boxes nested 40 deep", file_type + box("moov", deep) + media},
      {"a tail inside a box too short for a header",
       file_type + box("moov", box("udta", "") + "xyz") + media},
      {"no media data", file_type + movie_holding(offset_table("stco", 0, {}))},
  };
}

// The 3000-byte cover means a tagged file must grow by more than 3000 bytes, which the size check
// in the first test relies on.
const SongTags tags{.title = "River Song",
                    .artist = "Tolvane",
                    .cover = {.mime_type = "image/jpeg", .bytes = std::string(3000, '\xAB')}};

class Mp4Tagging : public testing::Test {
 protected:
  // Serves `song` and saves it with the tags into the test's folder as "song<extension>".
  SaveOutcome save(const std::string& song) {
    // The target lambda turns the extension chosen by save_media into a path in the folder, and
    // the checks below expect ".m4a".
    server_.route("/song", Response::ok(song, "audio/mp4"));
    const auto target = [this](std::string_view extension) {
      return (folder_.path() / ("song" + std::string(extension))).string();
    };
    return save_media(server_.url("/song"), target, {}, {}, &tags);
  }
  std::string saved() const { return read_file(folder_.path() / "song.m4a"); }

  TestServer server_;
  TemporaryDirectory folder_;
};

TEST_F(Mp4Tagging, ASoundFileIsTaggedAndKeepsItsAudio) {
  const std::string received = sound_mp4();
  ASSERT_EQ(save(received), SaveOutcome::saved);

  const std::string song = saved();
  // Growth beyond the received size plus the cover shows that the tag, and not just the title, was
  // written.
  EXPECT_GT(song.size(), received.size() + tags.cover.bytes.size());
  EXPECT_NE(song.find("River Song"), std::string::npos);
  const std::string path = (folder_.path() / "song.m4a").string();
  const auto layout = read_mp4_layout(path);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->media_data.size(), 1u);
  // The audio must match byte for byte wherever tagging moved the mdat box.
  EXPECT_EQ(song.substr(layout->media_data[0].start, layout->media_data[0].size), audio);
  // The chunk offset moved with the media data.
  ASSERT_EQ(layout->offset_tables.size(), 1u);
  EXPECT_EQ(song.substr(layout->offset_tables[0].entries_start, 4),
            big_endian(layout->media_data[0].start, 4));
  // A single entry shows that no working copy is left beside the song.
  EXPECT_EQ(folder_.entries(), std::vector<std::string>{"song.m4a"});
}

TEST_F(Mp4Tagging, AMalformedBoxTreeIsSavedAsReceivedAndNothingElseIsLeft) {
  for (const Malformed& c : malformed_trees()) {
    SCOPED_TRACE(c.name);
    write_test_file(folder_.path() / "tree.m4a", c.file);
    // The layout check runs on its own first, so each case is known to trip it, and the file is
    // then removed so that the folder holds only what save writes.
    EXPECT_FALSE(read_mp4_layout((folder_.path() / "tree.m4a").string()));
    std::filesystem::remove(folder_.path() / "tree.m4a");

    ASSERT_EQ(save(c.file), SaveOutcome::saved);
    // Comparing with == inside EXPECT_TRUE reports a mismatch without printing the whole binary
    // file.
    EXPECT_TRUE(saved() == c.file);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"song.m4a"});
    std::filesystem::remove(folder_.path() / "song.m4a");
  }
}

// The disk refuses TagLib's writes part-way through the save, which TagLib does not report:
// the song is kept as it came.
TEST_F(Mp4Tagging, ADiskThatFillsDuringTaggingLeavesTheSongAsReceived) {
  const std::string received = sound_mp4();
  {
    // The limit leaves 100 bytes of room over the received size, which is not enough for the
    // 3000-byte cover. The limit lasts only for this block, so the reads below are not bound by
    // it.
    const FileSizeLimit full_disk(received.size() + 100);
    ASSERT_EQ(save(received), SaveOutcome::saved);
  }
  EXPECT_TRUE(saved() == received);
  EXPECT_EQ(folder_.entries(), std::vector<std::string>{"song.m4a"});
}

// The check after tagging: the media data byte for byte, and every chunk offset moved with
// the media data it points into.
TEST(Mp4Audio, IsTheSameOnlyWithTheSameBytesAndOffsetsThatMovedWithThem) {
  const std::string received = sound_mp4();
  const std::string padding = box("free", std::string(8, '\0'));
  // The audio is the final bytes of the received file, so this is where its first byte sits.
  const std::uint64_t media_start = received.size() - audio.size();
  // Boxes put before the movie move the media data by their size.
  const auto moved = [&](std::uint64_t chunk_offset, const std::string& media) {
    // The 16-byte free box before the movie shifts the mdat by 16, so the correct offset is
    // media_start + 16.
    return file_type + padding + movie_holding(offset_table("stco", 1, {chunk_offset})) +
           box("mdat", media);
  };
  struct Case {
    const char* name;
    std::string tagged;
    bool same;
  };
  std::string other_audio = audio;
  // Flips the lowest bit of one byte, so the length stays the same and only the content differs.
  other_audio[5] ^= 1;
  const Case cases[] = {
      {"offset moved with the media data", moved(media_start + padding.size(), audio), true},
      {"offset left where it was", moved(media_start, audio), false},
      {"one byte of audio changed", moved(media_start + padding.size(), other_audio), false},
      {"audio cut short", moved(media_start + padding.size(), audio.substr(1)), false},
  };
  const TemporaryDirectory folder;
  write_test_file(folder.path() / "received.m4a", received);
  const std::string received_path = (folder.path() / "received.m4a").string();
  // The received layout is read once and compared against each tagged variant.
  const auto received_layout = read_mp4_layout(received_path);
  ASSERT_TRUE(received_layout);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_test_file(folder.path() / "tagged.m4a", c.tagged);
    const std::string tagged_path = (folder.path() / "tagged.m4a").string();
    const auto tagged_layout = read_mp4_layout(tagged_path);
    ASSERT_TRUE(tagged_layout);
    EXPECT_EQ(same_mp4_audio(received_path, *received_layout, tagged_path, *tagged_layout), c.same);
  }
}

TEST(BoundedFileStream, StopsWritingAtItsSizeAndTellsSo) {
  const TemporaryDirectory folder;
  const auto path = folder.path() / "song.m4a";
  write_test_file(path, std::string(100, 'a'));
  {
    BoundedFileStream stream(path.c_str(), 10,
                             std::chrono::steady_clock::now() + std::chrono::hours(1));
    // The file is 100 bytes, and writing 10 at its end fills the bound of 10 without going past
    // it.
    stream.seek(100);
    stream.writeBlock(TagLib::ByteVector(10, 'b'));
    EXPECT_FALSE(stream.bound_reached());
    // One more byte would exceed the bound, so it is refused and the stream reports that the bound
    // was reached.
    stream.insert(TagLib::ByteVector(1, 'c'), 0);
    EXPECT_TRUE(stream.bound_reached());
    stream.seek(0);
    stream.writeBlock(TagLib::ByteVector(1, 'd'));
    // Once the bound is reached, both the write at offset 0 and this read are refused, so the file
    // keeps only the earlier bytes.
    EXPECT_TRUE(stream.readBlock(5).isEmpty());
  }
  EXPECT_EQ(read_file(path), std::string(100, 'a') + std::string(10, 'b'));
}

TEST(BoundedFileStream, StopsAtItsDeadline) {
  const TemporaryDirectory folder;
  const auto path = folder.path() / "song.m4a";
  write_test_file(path, "abc");
  {
    BoundedFileStream stream(path.c_str(), 1000,
                             std::chrono::steady_clock::now() - std::chrono::seconds(1));
    stream.writeBlock(TagLib::ByteVector(1, 'x'));
    EXPECT_TRUE(stream.bound_reached());
  }
  EXPECT_EQ(read_file(path), "abc");
}

}  // namespace
