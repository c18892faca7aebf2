// The singer and the cover address read from the share page's data object.
#include "app/command/page/work_details.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/test_text.h"
#include "text/literal.h"

namespace {

// A share page whose "detail" object holds `members` (in the page's code page).
Text page_with(const Text& members) {
  // The members sit in "detail" after a vkey member, inside window.__DATA__ and within a script,
  // so the reader must get past earlier members and page text to reach them.
  return "<html><body><p class=\"play_name\">x</p><script>window.__DATA__ = {\"shareid\":\"s\","
         "\"detail\":{\"vkey\":\"v\"," +
         members + "}};</script></body></html>";
}

TEST(WorkDetailsTest, ReadsTheNicknameAndTheCoverJsonDecoded) {
  struct Case {
    const char* name;
    Text members;
    std::string singer;
    std::string cover_address;
  };
  const Case cases[] = {
      {"plain", "\"nick\":\"Tolvane\",\"cover\":\"http://127.0.0.1/c.jpg\"", "Tolvane",
       "http://127.0.0.1/c.jpg"},
      {"escaped slashes and quotes", R"("cover":"http:\/\/127.0.0.1\/c.jpg","nick":"say \"hi\"")",
       "say \"hi\"", "http://127.0.0.1/c.jpg"},
      {"\\u escapes", R"("nick":"\u5c0f\u660E")", utf8(u8"小明"), ""},
      {"a surrogate pair", R"("nick":"\ud83c\udfb5 la")", utf8(u8"🎵 la"), ""},
      {"a lone surrogate", R"("nick":"a\ud83cb")", utf8(u8"a\uFFFDb"), ""},
      {"characters of the page's code page", gbk_literal(u8"\"nick\":\"山间\\\\的歌\""),
       utf8(u8"山间\\的歌"), ""},
      {"a character whose second byte is a backslash", "\"nick\":\"\x81\x5C\"",
       text_to_utf8("\x81\x5C"), ""},
      {"other members and blanks around", "\"n\":[1,{\"a\":\"}\"}], \"nick\" : \"x\" ", "x", ""},
      {"someone else's nickname inside the details", R"("fans":[{"nick":"fan"}],"count":3)", "",
       ""},
      {"a nickname that is no string", "\"nick\":null,\"cover\":\"c\"", "", "c"},
      {"empty", "\"nick\":\"\"", "", ""},
      {"absent", "\"playurl\":\"p\"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fields are empty strings when not found, never an error.
    const WorkDetails details = work_details(page_with(c.members));
    EXPECT_EQ(details.singer, c.singer);
    EXPECT_EQ(details.cover_address, c.cover_address);
  }
}

TEST(WorkDetailsTest, APageWithoutDataOrDetailsHasNone) {
  // The pages are: a detail object with no __DATA__, a __DATA__ with no detail, and a nick string
  // that never closes. Each gives empty fields.
  for (const Text& page : {Text("\"detail\":{\"nick\":\"x\"}"),
                           Text("window.__DATA__ = {\"nick\":\"x\"}"),
                           Text("window.__DATA__ = {\"detail\":{\"nick\":\"unterminated")}) {
    SCOPED_TRACE(page);
    const WorkDetails details = work_details(page);
    EXPECT_EQ(details.singer, "");
    EXPECT_EQ(details.cover_address, "");
  }
}

// The data object ends inside its script: what follows the script (another script's
// "detail", say) is never read, and a page whose script does not end is read to its end.
TEST(WorkDetailsTest, TheDataObjectIsReadWithinItsScript) {
  struct Case {
    const char* name;
    Text page;
    std::string singer;
  };
  // The first case closes with </SCRIPT>, so the end of the script is matched without regard to
  // case.
  const Case cases[] = {
      {"another script's details after it",
       "<script>window.__DATA__ = {\"detail\":{\"nick\":\"x\"}};</SCRIPT>"
       "<script>var other = {\"detail\":{\"nick\":\"y\"}};</script>",
       "x"},
      {"details only in another script",
       "<script>window.__DATA__ = {\"shareid\":\"s\"};</script>"
       "<script>var other = {\"detail\":{\"nick\":\"y\"}};</script>",
       ""},
      {"a script that does not end", "<script>window.__DATA__ = {\"detail\":{\"nick\":\"x\"}}",
       "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(work_details(c.page).singer, c.singer);
  }
}

}  // namespace
