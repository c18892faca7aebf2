// Many links saved side by side against local servers: the order in which they are told,
// the connections they take, links and titles that repeat, a stop, and the record of songs
// saved by earlier runs.
#include "app/command/download_batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/command/batch_messages.h"
#include "app/command/record/saved_songs.h"
#include "platform/com/com_init.h"
#include "platform/com/dispatch.h"
#include "platform/winhttp/winhttp.h"
#include "tests/app/sample_work.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"
#include "text/literal.h"
#include "text/text_encoding.h"

namespace {

using namespace std::chrono_literals;
using test_support::media_bytes;
using test_support::Response;
using test_support::TestServer;

// A share page whose work has a cover as well as its media.
std::string page_with_cover(const std::string& media_address, const std::string& cover_address,
                            const std::string& title) {
  // `title` is inserted into the HTML as given, and both addresses go into the JSON string as
  // given, so callers must pass values that need no escaping. The empty playurl_video and the vkey
  // field are part of the page shape the share-page parsing reads.
  return "<div class=\"play_name\">" + title +
         "</div><script>window.__DATA__ = {\"detail\":{\"cover\":\"" + cover_address +
         "\",\"vkey\":\"1\",\"playurl\":\"" + media_address +
         "\",\"playurl_video\":\"\"}}</script>";
}

// Collects each song_ended call: `order` holds the link indices in the order they were reported,
// and `songs` holds the matching results at the same positions.
struct Told {
  std::vector<std::size_t> order;
  std::vector<BatchSong> songs;
};

// Pages and media sit on two separate servers so their connections and requests can be counted
// apart. TearDown checks that each test left no WinHTTP handle, no live object and no COM
// initialisation behind.
class DownloadBatch : public testing::Test {
 protected:
  void SetUp() override { initialisations_ = com_initialization_count(); }
  void TearDown() override {
    EXPECT_EQ(winhttp_open_handle_count(), 0);
    EXPECT_EQ(live_object_count(), 0);
    EXPECT_EQ(com_initialization_count(), initialisations_);
  }

  // A work with its own media of `size` bytes on the media server, and its page on the page
  // server; its link.
  std::string serve_work(const std::string& name, const std::string& title, char seed,
                         std::chrono::milliseconds media_delay = 0ms) {
    // Each work's media is 20,000 bytes generated from its seed, so works with different seeds
    // have different content.
    Response media = Response::ok(media_bytes(20'000, seed), "audio/mpeg");
    // Delays only the body, so this song ends later than the others while its headers arrive at
    // the same time.
    media.delay_before_body = media_delay;
    media_server_.route("/" + name + ".mp3", media);
    media_server_.route("/" + name + ".jpg", Response::ok("not really a picture", "image/jpeg"));
    pages_.route("/share/" + name,
                 Response::ok(page_with_cover(media_server_.url("/" + name + ".mp3"),
                                              media_server_.url("/" + name + ".jpg"), title),
                              "text/html"));
    return pages_.url("/share/" + name);
  }

  // Saves into the test's folder through download_batch, with `jobs` songs at a time. `told` is
  // captured by reference in song_ended; that is only valid because `told` outlives the call. A
  // null `record` keeps no record of saved songs, and `again` is passed straight through.
  BatchTally run(const std::vector<std::string>& links, int jobs, Told& told,
                 SavedSongs* record = nullptr, bool again = false,
                 const std::function<bool(const BatchProgress&)>& progress = {}) {
    std::vector<Text> texts;
    for (const std::string& link : links) texts.push_back(utf8_to_text(link));
    return download_batch(
        texts, {.download = {.save_folder_places = {.run_directory = folder_.path().string(),
                                                    .run_directory_writable = true,
                                                    .music_folder = {},
                                                    .home_folder = {}}},
                .jobs = jobs,
                .record = record,
                .again = again,
                .progress = progress,
                .song_ended = [&told](std::size_t index, const BatchSong& song) {
                  told.order.push_back(index);
                  told.songs.push_back(song);
                }});
  }

  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

  TestServer pages_;
  TestServer media_server_;
  TemporaryDirectory folder_;
  int initialisations_ = 0;
};

TEST_F(DownloadBatch, TellsEachLinkInTheListsOrderWhicheverEndsFirst) {
  // A page with no work data, which the batch reports as a rejected link.
  pages_.route("/share/deleted", Response::ok("<html>work deleted</html>", "text/html"));
  const std::vector<std::string> links = {serve_work("slow", "Slow", 1, 400ms),
                                          serve_work("a", "A", 2), pages_.url("/share/deleted"),
                                          serve_work("b", "B", 3)};
  Told told;
  const BatchTally tally = run(links, 4, told);

  // With 4 jobs the slow first song ends last, yet every index is still reported in list order, 0
  // to 3.
  EXPECT_EQ(told.order, (std::vector<std::size_t>{0, 1, 2, 3}));
  ASSERT_EQ(told.songs.size(), 4u);
  EXPECT_EQ(told.songs[0].outcome.saved_path, path("Slow.mp3"));
  EXPECT_EQ(told.songs[1].outcome.saved_path, path("A.mp3"));
  EXPECT_FALSE(told.songs[2].outcome.saved);
  EXPECT_EQ(text_to_utf8(told.songs[2].outcome.message), "分享链接不正确，或者作品已删除。");
  EXPECT_EQ(told.songs[3].outcome.saved_path, path("B.mp3"));
  EXPECT_EQ(read_file(path("Slow.mp3")), media_bytes(20'000, 1));
  EXPECT_EQ(tally.all, 4);
  EXPECT_EQ(tally.saved, 3);
  // Tally for this run: 4 links, 3 saved and 1 failed, with nothing saved before.
  EXPECT_EQ(tally.failed, 1);
  EXPECT_EQ(tally.saved_before, 0);
}

// Each worker keeps its connection to the media host for its next cover and song: two
// workers, eight songs of a cover and a song each, two connections, not sixteen.
TEST_F(DownloadBatch, TakesOneMediaConnectionPerSongSlot) {
  std::vector<std::string> links;
  for (int song = 0; song < 8; ++song) {
    links.push_back(serve_work("song" + std::to_string(song), "Song " + std::to_string(song),
                               static_cast<char>(song)));
  }
  Told told;
  const BatchTally tally = run(links, 2, told);

  EXPECT_EQ(tally.saved, 8);
  // 16 requests means 8 songs, each with one cover request and one media request.
  EXPECT_EQ(media_server_.request_count(), 16u);
  // At most 2 connections for 16 requests, because each of the 2 workers reuses its connection.
  EXPECT_LE(media_server_.connection_count(), 2u);
  EXPECT_LE(pages_.connection_count(), 2u) << "each worker's pages over one connection too";
}

// Where the pages and the songs come from one host, a worker's page, cover and song share its
// one connection: two workers, two connections for 24 requests.
TEST_F(DownloadBatch, PagesAndSongsOfOneHostShareTheSlotsConnection) {
  std::vector<std::string> links;
  for (int song = 0; song < 8; ++song) {
    const std::string name = "song" + std::to_string(song);
    // Every route is on `pages_`, so a page, a cover and a song all come from one host.
    pages_.route("/" + name + ".mp3",
                 Response::ok(media_bytes(20'000, static_cast<char>(song)), "audio/mpeg"));
    pages_.route("/" + name + ".jpg", Response::ok("not really a picture", "image/jpeg"));
    pages_.route("/share/" + name,
                 Response::ok(page_with_cover(pages_.url("/" + name + ".mp3"),
                                              pages_.url("/" + name + ".jpg"), "Song " + name),
                              "text/html"));
    links.push_back(pages_.url("/share/" + name));
  }
  Told told;
  EXPECT_EQ(run(links, 2, told).saved, 8);
  // 24 requests means 8 songs times 3: a page, a cover and a song each.
  EXPECT_EQ(pages_.request_count(), 24u);
  EXPECT_LE(pages_.connection_count(), 2u);
}

// The same link twice is downloaded once; two works of one title are both kept, each under a
// name of its own.
TEST_F(DownloadBatch, SavesARepeatedLinkOnceAndKeepsTwoWorksOfOneTitleApart) {
  const std::string first = serve_work("first", "Song", 1);
  const std::string second = serve_work("second", "Song", 2);
  Told told;
  // Three jobs let all three links run at once; even so, the repeated first link must not be
  // downloaded twice.
  const BatchTally tally = run({first, second, first}, 3, told);

  ASSERT_EQ(told.songs.size(), 3u);
  const std::string first_path = told.songs[0].outcome.saved_path;
  const std::string second_path = told.songs[1].outcome.saved_path;
  EXPECT_NE(first_path, second_path);
  for (const std::string& saved : {first_path, second_path}) {
    // Which work gets "Song.mp3" and which gets "Song (2).mp3" depends on which finishes first, so
    // either pairing passes.
    EXPECT_TRUE(saved == path("Song.mp3") || saved == path("Song (2).mp3")) << saved;
  }
  EXPECT_EQ(read_file(first_path), media_bytes(20'000, 1));
  EXPECT_EQ(read_file(second_path), media_bytes(20'000, 2));
  // The repeat is reported with the first link's path and marked saved_before, and the tally
  // counts it there rather than in `saved`.
  EXPECT_EQ(told.songs[2].outcome.saved_path, first_path);
  EXPECT_TRUE(told.songs[2].saved_before);
  EXPECT_EQ(folder_.entries().size(), 2u) << "and no temporary file stays";
  EXPECT_EQ(tally.saved, 2);
  EXPECT_EQ(tally.saved_before, 1);
  std::size_t first_media_requests = 0;
  for (const auto& request : media_server_.requests()) {
    first_media_requests += request.path == "/first.mp3" ? 1 : 0;
  }
  // Exactly one request for /first.mp3 proves the repeated link was not fetched again.
  EXPECT_EQ(first_media_requests, 1u);
}

TEST_F(DownloadBatch, AStopGivesUpTheSongsUnderWayAndStartsNoOther) {
  media_server_.route("/stalled.mp3",
                      [](const test_support::RecordedRequest&, test_support::Exchange& exchange) {
                        // Promises 100,000 bytes, sends the 3-byte header start, then holds the
                        // connection open without sending more.
                        exchange.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nID3");
                        exchange.stall();
                      });
  pages_.route("/share/stalled",
               Response::ok(test_support::share_page(media_server_.url("/stalled.mp3"), "Stalled"),
                            "text/html"));
  const std::vector<std::string> links = {pages_.url("/share/stalled"), serve_work("a", "A", 1),
                                          serve_work("b", "B", 2)};
  std::atomic<int> reports{0};
  Told told;
  // The callback returns false to stop the batch: once any byte has been received, or after 49
  // reports with nothing received. With 1 job, the other two songs are still waiting when the stop
  // comes.
  const BatchTally tally = run(links, 1, told, nullptr, false, [&](const BatchProgress& now) {
    return now.received == 0 && ++reports < 50;  // stops once the stalled song's bytes are in
  });

  // A stopped song is neither reported nor counted, and its partial file is removed from the
  // folder.
  EXPECT_TRUE(told.songs.empty());
  EXPECT_EQ(tally.all, 0);
  EXPECT_TRUE(folder_.entries().empty());
  EXPECT_EQ(pages_.request_count(), 1u) << "no other song started";
}

// A list run again costs nothing: songs still there as saved are not downloaded; a song
// whose file is gone or changed is, and so is every song when asked to again.
TEST_F(DownloadBatch, SkipsSongsTheRecordHasStillThereUnchanged) {
  TemporaryDirectory state;
  // The record file lives in a directory of its own, so it never appears among `folder_`'s
  // entries.
  SavedSongs record((state.path() / "saved-songs.tsv").string());
  const std::vector<std::string> links = {serve_work("a", "A", 1), serve_work("b", "B", 2),
                                          serve_work("c", "C", 3)};
  Told first_run;
  EXPECT_EQ(run(links, 2, first_run, &record).saved, 3);
  // 6 requests means 3 songs with a cover and media each.
  EXPECT_EQ(media_server_.request_count(), 6u);

  // Deleting B and appending to C make the record's entries for those two no longer match the
  // disk; A stays as it was saved.
  std::filesystem::remove(path("B.mp3"));
  {
    std::ofstream changed(path("C.mp3"), std::ios::binary | std::ios::app);
    changed << "more";
  }
  media_server_.clear_requests();
  Told second_run;
  const BatchTally tally = run(links, 2, second_run, &record);
  EXPECT_EQ(tally.saved_before, 1);
  EXPECT_EQ(tally.saved, 2);
  ASSERT_EQ(second_run.songs.size(), 3u);
  EXPECT_TRUE(second_run.songs[0].saved_before);
  EXPECT_EQ(second_run.songs[0].outcome.saved_path, path("A.mp3"));
  EXPECT_EQ(read_file(path("B.mp3")), media_bytes(20'000, 2));
  // 4 requests means B and C each fetch a cover and media again, while A fetches nothing.
  EXPECT_EQ(media_server_.request_count(), 4u) << "B and C again, A not";

  media_server_.clear_requests();
  Told third_run;
  // With `again` set to true, all three songs are downloaded regardless of the record.
  EXPECT_EQ(run(links, 2, third_run, &record, true).saved, 3);
  EXPECT_EQ(media_server_.request_count(), 6u);
}

// A count of zero is left out of the summary, as the second and third cases show; the total always
// leads.
TEST(BatchSummary, CountsEachKindThatOccurred) {
  struct Case {
    BatchTally tally;
    const char* summary;
  };
  const Case cases[] = {
      {{.all = 20, .saved = 18, .saved_before = 1, .failed = 1},
       "20 首：18 首已保存，1 首已保存过，1 首失败"},
      {{.all = 3, .saved = 3, .saved_before = 0, .failed = 0}, "3 首：3 首已保存"},
      {{.all = 2, .saved = 0, .saved_before = 1, .failed = 1}, "2 首：1 首已保存过，1 首失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    EXPECT_EQ(text_to_utf8(batch_summary(c.tally)), c.summary);
  }
}

TEST(BatchMessage, ListsTheSongsSavedAndTheLinksThatFailedWithWhy) {
  const std::vector<Text> links = {"http://a/1", "http://a/2", "http://a/3"};
  const std::vector<BatchSong> songs = {
      {.outcome = {.saved = true, .message = {}, .saved_path = "/music/A.mp3"}},
      {.outcome = {.saved = false,
                   .message = gbk_literal(u8"歌曲下载失败。\n服务器返回 404"),
                   .saved_path = {}}},
      {.outcome = {.saved = true, .message = {}, .saved_path = "/music/B (2).m4a"},
       .saved_before = true},
  };
  // Only file names are listed for saved songs, including those saved before. A failed link is
  // followed by its message, with the message's line break turned into a space.
  EXPECT_EQ(text_to_utf8(batch_message({.all = 3, .saved = 1, .saved_before = 1, .failed = 1},
                                       links, songs)),
            "3 首：1 首已保存，1 首已保存过，1 首失败\n已保存：\nA.mp3\nB (2).m4a\n失败：\n"
            "http://a/2：歌曲下载失败。 服务器返回 404");
}

// No saved song gives the plain box with no path. One saved song gives saved_song with that song's
// path. Several give saved_songs with the first saved song's path, even when a failed song sits
// between them.
TEST(BatchEnding, OffersTheSavedSongsButtonsForOneSongAndTheFolderForSeveral) {
  const BatchSong saved_a{.outcome = {.saved = true, .message = {}, .saved_path = "/music/A.mp3"}};
  const BatchSong saved_b{.outcome = {.saved = true, .message = {}, .saved_path = "/music/B.mp3"}};
  const BatchSong failed{.outcome = {.saved = false, .message = "x", .saved_path = {}}};
  struct Case {
    const char* name;
    std::vector<BatchSong> songs;
    BatchEnding::Box box;
    std::string song_path;
  };
  const Case cases[] = {
      {"none saved", {failed, failed}, BatchEnding::Box::plain, ""},
      {"one saved", {failed, saved_b}, BatchEnding::Box::saved_song, "/music/B.mp3"},
      {"several saved", {saved_a, failed, saved_b}, BatchEnding::Box::saved_songs, "/music/A.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Text> links(c.songs.size(), "http://a/1");
    const BatchEnding ending = batch_ending({}, links, c.songs);
    EXPECT_EQ(ending.box, c.box);
    EXPECT_EQ(ending.song_path, c.song_path);
  }
}

}  // namespace
