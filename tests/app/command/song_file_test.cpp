// The saved song as a file: its type's extension, its tags written with TagLib and read back
// with TagLib, its audio as the server sent it; a web page sent for the song refused; the same
// recording saved again left untouched. Real sample songs over loopback, real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command/download_command.h"
#include "app/command/song/id3_tag.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"
#include "text/text_encoding.h"

namespace {

using test_support::Response;
using test_support::TestServer;

// A macro given at compile time; the sample songs and cover are read from there.
const std::filesystem::path samples = SAMPLE_MEDIA_DIRECTORY;

// The sample page's work: its title, and its singer as the page escapes it.
const std::string title = "山间的歌声";
const std::string singer = "山水 Tolvane";
const std::string escaped_singer = "\\u5c71\\u6c34 Tolvane";

std::string share_page(const std::string& media_url, const std::string& cover_url) {
  // The title sits in the play_name paragraph and the singer, cover and media addresses in the
  // window.__DATA__ object, each page built for the paths of one download.
  return "<html><head><meta charset=\"utf-8\"></head><body><p class=\"play_name\">" + title +
         "</p><script>window.__DATA__ = {\"detail\":{\"nick\":\"" + escaped_singer +
         "\",\"cover\":\"" + cover_url + "\",\"vkey\":\"v\",\"playurl\":\"" + media_url +
         "\",\"playurl_video\":\"\"}};</script></body></html>";
}

// What follows the ID3v2 tag a file starts with: the MP3's audio frames.
std::string after_id3_tag(const std::string& song) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(song.data());
  // id3v2_tag_size gives the tag's length from the byte span; with no tag, value_or(0) keeps the
  // whole song.
  return song.substr(id3v2_tag_size({bytes, song.size()}).value_or(0));
}

// The content of the first top-level "mdat" box of an MP4 file: its audio.
std::string mdat_content(const std::string& mp4) {
  // Walks boxes by their 4-byte big-endian size and 4-byte type; at least 8 bytes remain, so the
  // type compare stays in range.
  for (std::size_t at = 0; at + 8 <= mp4.size();) {
    std::uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<std::uint8_t>(mp4[at + i]);
    std::size_t header = 8;
    // A size of 1 means the real size follows as 8 bytes, making the header 16; for example 00 00
    // 00 01 'mdat' then 00 00 00 00 00 00 01 00 gives a 256-byte box with 240 bytes of content.
    if (size == 1 && at + 16 <= mp4.size()) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | static_cast<std::uint8_t>(mp4[at + i]);
      header = 16;
    }
    // A size below the header, such as 0, would never advance the walk, so it ends with no
    // content.
    if (size < header) return "";
    if (mp4.compare(at + 4, 4, "mdat") == 0) return mp4.substr(at + header, size - header);
    at += size;
  }
  return "";
}

class SongFile : public testing::Test {
 protected:
  void SetUp() override {
    mp3_ = read_file(samples / "mountain-song.mp3");
    m4a_ = read_file(samples / "river-song.m4a");
    cover_ = read_file(samples / "cover.jpg");
    // Stops the test before any download if a sample failed to read.
    ASSERT_FALSE(mp3_.empty() || m4a_.empty() || cover_.empty());
    server_.route("/song.mp3", Response::ok(mp3_, "audio/mpeg"));
    server_.route("/song.m4a", Response::ok(m4a_, "audio/mp4"));
    server_.route("/cover.jpg", Response::ok(cover_, "image/jpeg"));
  }

  // Serves a share page for the media at `media_path` with the cover at `cover_path` and
  // downloads it.
  DownloadOutcome download(const std::string& media_path,
                           const std::string& cover_path = "/cover.jpg", bool write_tags = true) {
    // Routed on each call so the page points at this call's media and cover paths.
    server_.route("/share",
                  Response::ok(share_page(server_.url(media_path), server_.url(cover_path)),
                               "text/html; charset=utf-8"));
    const std::string folder = folder_.path().string();
    // The writable run directory is the temporary folder, so the song lands there and the music
    // and home folders are never needed.
    return download_command(server_.url("/share"),
                            {.save_folder_places = {.run_directory = folder,
                                                    .run_directory_writable = true,
                                                    .music_folder = {},
                                                    .home_folder = {}},
                             .progress = {},
                             .write_tags = write_tags});
  }

  std::string song(const std::string& name) const { return read_file(folder_.path() / name); }
  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

  TestServer server_;
  TemporaryDirectory folder_;
  std::string mp3_;
  std::string m4a_;
  std::string cover_;
};

TEST_F(SongFile, AnMp3GetsItsTitleSingerAndCoverBeforeTheServersAudio) {
  const DownloadOutcome outcome = download("/song.mp3");
  ASSERT_TRUE(outcome.saved);
  EXPECT_EQ(text_to_utf8(outcome.message), title + "下载成功");
  EXPECT_EQ(outcome.saved_path, path(title + ".mp3"));
  // Only the song is in the folder: no partial or temporary file is left beside it.
  EXPECT_EQ(folder_.entries(), std::vector<std::string>{title + ".mp3"});

  TagLib::MPEG::File file(path(title + ".mp3").c_str(), false);
  ASSERT_TRUE(file.hasID3v2Tag());
  TagLib::ID3v2::Tag& tag = *file.ID3v2Tag();
  // The written tag is ID3v2.3.
  EXPECT_EQ(tag.header()->majorVersion(), 3u);
  EXPECT_EQ(tag.title().to8Bit(true), title);
  EXPECT_EQ(tag.artist().to8Bit(true), singer);
  EXPECT_EQ(tag.album().to8Bit(true), "示例专辑") << "the server's own field is kept";
  const TagLib::ID3v2::FrameList pictures = tag.frameList("APIC");
  ASSERT_EQ(pictures.size(), 1u);
  const auto* cover = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->type(), TagLib::ID3v2::AttachedPictureFrame::FrontCover);
  EXPECT_EQ(cover->mimeType(), "image/jpeg");
  // Compared inside EXPECT_TRUE so a failure does not print the binary content.
  EXPECT_TRUE(std::string(cover->picture().data(), cover->picture().size()) == cover_);
  EXPECT_TRUE(after_id3_tag(song(title + ".mp3")) == after_id3_tag(mp3_))
      << "the audio frames as the server sent them";

  const auto requests = server_.requests();
  // Three requests in all, the cover second; its User-Agent must match that of the request after
  // it.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].path, "/cover.jpg");
  EXPECT_EQ(requests[1].header("User-Agent"), requests[2].header("User-Agent"))
      << "the cover is asked for as the song is";
}

TEST_F(SongFile, AnMp4IsSavedAsM4aWithItsTags) {
  const DownloadOutcome outcome = download("/song.m4a");
  ASSERT_TRUE(outcome.saved);
  EXPECT_EQ(outcome.saved_path, path(title + ".m4a"));
  EXPECT_EQ(folder_.entries(), std::vector<std::string>{title + ".m4a"});

  TagLib::MP4::File file(path(title + ".m4a").c_str());
  ASSERT_TRUE(file.isValid() && file.audioProperties());
  // A length over 1.5 seconds shows TagLib still reads the tagged file as audio.
  EXPECT_GT(file.audioProperties()->lengthInMilliseconds(), 1500);
  TagLib::MP4::Tag& tag = *file.tag();
  // The MP4 item keys ©nam and ©ART hold title and artist; \251 is the octal escape for the ©
  // byte.
  EXPECT_EQ(tag.item("\251nam").toStringList().toString().to8Bit(true), title);
  EXPECT_EQ(tag.item("\251ART").toStringList().toString().to8Bit(true), singer);
  const TagLib::MP4::CoverArtList covers = tag.item("covr").toCoverArtList();
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_EQ(covers.front().format(), TagLib::MP4::CoverArt::JPEG);
  EXPECT_TRUE(std::string(covers.front().data().data(), covers.front().data().size()) == cover_);
  // Only the mdat content is compared, since writing tags may rewrite or move the other boxes.
  const std::string audio = mdat_content(m4a_);
  ASSERT_FALSE(audio.empty());
  EXPECT_TRUE(mdat_content(song(title + ".m4a")) == audio);
}

TEST_F(SongFile, WithoutTagsTheSongIsSavedExactlyAsSentUnderItsTypesName) {
  for (const std::string extension : {".mp3", ".m4a"}) {
    SCOPED_TRACE(extension);
    // Clears the log so the count covers this pass alone: page and song, no cover.
    server_.clear_requests();
    const DownloadOutcome outcome = download("/song" + extension, "/cover.jpg", false);
    ASSERT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.saved_path, path(title + extension));
    EXPECT_TRUE(song(title + extension) == (extension == ".mp3" ? mp3_ : m4a_));
    EXPECT_EQ(server_.request_count(), 2u) << "no cover asked for";
  }
}

TEST_F(SongFile, ACoverThatIsNoPictureOrTooLargeIsLeftOut) {
  server_.route("/page-cover", Response::ok("<html>not a picture</html>", "image/jpeg"));
  // Over 2 MiB starting with the JPEG signature, once with the default framing and once chunked in
  // 64 KiB pieces without a declared length, so the limit must hold while reading and not only
  // from a header.
  server_.route("/large-cover", Response::ok("\xFF\xD8\xFF" + std::string(2 * 1024 * 1024, 'j'),
                                             "image/jpeg"));
  Response large_cover_in_chunks =
      Response::ok("\xFF\xD8\xFF" + std::string(2 * 1024 * 1024, 'j'), "image/jpeg");
  large_cover_in_chunks.framing = Response::Framing::chunked;
  large_cover_in_chunks.piece_size = 64 * 1024;
  server_.route("/large-cover-no-length", large_cover_in_chunks);
  // The fourth path has no route. In each case the song is still saved and titled, only without an
  // APIC frame.
  for (const std::string cover : {"/page-cover", "/large-cover", "/large-cover-no-length",
                                  "/missing-cover"}) {
    SCOPED_TRACE(cover);
    const DownloadOutcome outcome = download("/song.mp3", cover);
    ASSERT_TRUE(outcome.saved);
    TagLib::MPEG::File file(outcome.saved_path.c_str(), false);
    ASSERT_TRUE(file.hasID3v2Tag());
    EXPECT_EQ(file.ID3v2Tag()->title().to8Bit(true), title);
    EXPECT_TRUE(file.ID3v2Tag()->frameList("APIC").isEmpty());
    // Removed so the next case downloads into an empty folder instead of finding this song already
    // saved.
    std::filesystem::remove(outcome.saved_path);
  }
}

TEST_F(SongFile, AWebPageSentForTheSongIsRefusedAndSaysSo) {
  struct Case {
    const char* name;
    Response answer;
  };
  // Refusal goes by content as well as type: an HTML body declared as audio after a blank line is
  // refused, and real MP3 bytes under a text type, including " Text/HTML" with a leading blank and
  // mixed case, are refused too.
  const Case cases[] = {
      {"an HTML page declared as audio",
       Response::ok("\r\n<!DOCTYPE html><html><body>please log in</body></html>", "audio/mpeg")},
      {"an XML error", Response::ok("<?xml version=\"1.0\"?><Error>AccessDenied</Error>",
                                    "application/xml")},
      {"a JSON answer", Response::ok("{\"code\":-403,\"msg\":\"expired\"}", "application/json")},
      {"bytes declared as text", Response::ok(mp3_, "text/plain; charset=utf-8")},
      {"bytes declared as an HTML page", Response::ok(mp3_, " Text/HTML")},
  };
  // An earlier file under the title's name must survive every refusal unchanged, with nothing
  // written beside it.
  write_test_file(folder_.path() / (title + ".mp3"), "the earlier song");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/page-instead", c.answer);
    const DownloadOutcome outcome = download("/page-instead");
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(text_to_utf8(outcome.message), "歌曲下载失败。\n服务器发来的是网页，不是歌曲。");
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{title + ".mp3"});
    EXPECT_EQ(song(title + ".mp3"), "the earlier song");
  }
}

// Inode and nanosecond modification time: a changed inode would mean the file was replaced, a
// changed time that it was rewritten.
struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
};

FileStamp stamp(const std::string& path) {
  struct stat status {};
  // stat returns 0 on success; a failure is recorded without stopping the test.
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return {status.st_ino, status.st_mtim};
}

TEST_F(SongFile, TheSameRecordingAgainLeavesTheTaggedSongUntouched) {
  for (const std::string extension : {".mp3", ".m4a"}) {
    SCOPED_TRACE(extension);
    const DownloadOutcome first = download("/song" + extension);
    ASSERT_TRUE(first.saved);
    const FileStamp before = stamp(first.saved_path);
    const std::string saved = song(title + extension);

    // The second download of identical audio must report plain success under the same path and
    // leave the file exactly as it was.
    const DownloadOutcome again = download("/song" + extension);
    EXPECT_EQ(again.saved_path, first.saved_path);
    EXPECT_EQ(text_to_utf8(again.message), title + "下载成功");
    const FileStamp after = stamp(first.saved_path);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
    EXPECT_TRUE(song(title + extension) == saved);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{title + extension});
    // Removed so the next extension's pass starts with an empty folder.
    std::filesystem::remove(first.saved_path);
  }
}

TEST_F(SongFile, ADifferentRecordingOfTheSameTitleGetsTheNextNumber) {
  std::string other_take = mp3_;
  // Flips one bit 100 bytes before the end, so the bytes after the ID3v2 tag differ while the
  // title stays the same.
  other_take[other_take.size() - 100] ^= 0x01;
  server_.route("/other-take.mp3", Response::ok(other_take, "audio/mpeg"));
  ASSERT_TRUE(download("/song.mp3").saved);
  const DownloadOutcome outcome = download("/other-take.mp3");
  ASSERT_TRUE(outcome.saved);
  // The taken name gets " (2)" before the extension, and the message adds the name it was saved
  // as.
  EXPECT_EQ(text_to_utf8(outcome.message),
            title + "下载成功\n已保存为：" + title + " (2).mp3");
  EXPECT_EQ(folder_.entries(), (std::vector<std::string>{title + " (2).mp3", title + ".mp3"}));
  EXPECT_TRUE(after_id3_tag(song(title + " (2).mp3")) == after_id3_tag(other_take));
}

}  // namespace
