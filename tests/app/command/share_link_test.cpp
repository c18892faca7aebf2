// The link sent for what the user pasted: a link alone goes as typed, a share message gives
// up its first address.
#include "app/command/page/share_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/literal.h"
#include "text/text_ops.h"

namespace {

// In every case here, text that begins with a scheme after leading blanks goes whole and
// untrimmed; otherwise the first http or https address, in any letter case, is cut out, ending at
// the first blank, quote, angle bracket, control or non-ASCII byte, and text with no such address
// goes unchanged.
TEST(ShareLinkTest, SendsTheLinkOrTheFirstAddressInAShareMessage) {
  struct Case {
    const char* name;
    Text pasted;
    Text sent;
  };
  const Case cases[] = {
      {"a link", "https://kg.example/s?id=1", "https://kg.example/s?id=1"},
      {"a link with blanks around it goes untrimmed", " \thttp://kg.example/s \n",
       " \thttp://kg.example/s \n"},
      {"the scheme in any case", "HtTpS://KG.example/S", "HtTpS://KG.example/S"},
      {"a link followed by words goes as typed", gbk_literal(u8"http://kg.example/s 快来听"),
       gbk_literal(u8"http://kg.example/s 快来听")},
      {"a share message",
       gbk_literal(u8"【全民K歌】山间的歌声 https://kg.example/s?id=7&x=1 快来听"),
       "https://kg.example/s?id=7&x=1"},
      {"the address ends at a character outside ASCII",
       gbk_literal(u8"听听http://kg.example/s?id=7快来听"), "http://kg.example/s?id=7"},
      {"the address ends at a quote", "see \"http://kg.example/a\" and 'http://b'",
       "http://kg.example/a"},
      {"the address ends at a single quote", "see 'http://kg.example/a'", "http://kg.example/a"},
      {"the address ends at an angle bracket", "link: <https://kg.example/a>",
       "https://kg.example/a"},
      {"the address ends at a tab", "link:\thttps://kg.example/a\tnext", "https://kg.example/a"},
      {"the address ends at a control character", "x http://kg.example/a\x01y",
       "http://kg.example/a"},
      {"the first of two addresses", "x https://one.example http://two.example",
       "https://one.example"},
      {"an http address before an https one", "x http://one.example https://two.example",
       "http://one.example"},
      {"a scheme in capitals inside a message", "x HTTP://kg.example/A y", "HTTP://kg.example/A"},
      {"a bare scheme", "words http://", "http://"},
      {"no address", gbk_literal(u8"分享链接"), gbk_literal(u8"分享链接")},
      {"another scheme", "see ftp://kg.example/a", "see ftp://kg.example/a"},
      {"a scheme without slashes", "see http:kg.example", "see http:kg.example"},
      {"empty", "", ""},
      {"only blanks", "  ", "  "},
      // 0x81 0x68 is one double-byte character whose second byte reads as "h".
      {"no address inside a double-byte character", "x \x81http://kg.example",
       "x \x81http://kg.example"},
  };
  // A bare scheme with nothing after it still counts as an address, while ftp or a scheme without
  // slashes does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A scan that stepped byte by byte instead of by double-byte character would find the address
    // hidden in the last case.
    EXPECT_EQ(share_link_to_send(c.pasted), c.sent);
  }
}

// Unlike share_link_to_send, a lone link loses its blanks here, and the addresses come back in the
// order they appear.
TEST(ShareAddresses, EveryAddressOfSeveralLinksOrMessages) {
  struct Case {
    const char* name;
    Text text;
    std::vector<Text> addresses;
  };
  // In the last case a quote ends one address and the next begins right after it.
  const Case cases[] = {
      {"links a line each",
       "https://a.example/1\nhttps://a.example/2\n",
       {"https://a.example/1", "https://a.example/2"}},
      {"two share messages",
       join_text(gbk_literal(u8"快来听 "), "http://a.example/1",
                 gbk_literal(u8" 来自全民K歌快来听 "), "HTTPS://a.example/2", gbk_literal(u8"！")),
       {"http://a.example/1", "HTTPS://a.example/2"}},
      {"one link", " http://a.example/1 ", {"http://a.example/1"}},
      {"none", gbk_literal(u8"分享链接"), {}},
      {"addresses back to back", "http://a\"http://b", {"http://a", "http://b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(share_addresses(c.text), c.addresses);
  }
  // share_addresses_line joins the addresses of all lines with one space, and gives empty text
  // when there are none.
  EXPECT_EQ(share_addresses_line("x http://a/1\nhttp://a/2 y"), "http://a/1 http://a/2");
  EXPECT_EQ(share_addresses_line("no address"), "");
}

}  // namespace
