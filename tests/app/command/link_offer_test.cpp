// The link a window offers from the clipboard: the address of a share link or a share
// message, never one the window has saved.
#include "app/command/page/link_offer.h"

#include <gtest/gtest.h>

#include "text/literal.h"

namespace {

// Each case asks a fresh offer that has nothing saved, so only the extraction is tested. Blanks
// and CR/LF around the text are dropped, and an address inside a message ends at the next blank.
// The scheme is matched without regard to case, only the first of two lines is taken, and text
// with no http or https address gives the empty text.
TEST(ClipboardLinkOfferTest, OffersTheAddressInALinkOrAShareMessage) {
  struct Case {
    const char* name;
    Text clipboard;
    Text offered;
  };
  const Case cases[] = {
      {"a link", "https://kg.example/s?id=1", "https://kg.example/s?id=1"},
      {"a link with blanks and a line end around it", " \thttp://kg.example/s\r\n",
       "http://kg.example/s"},
      {"a share message",
       gbk_literal(u8"【全民K歌】山间的歌声 https://kg.example/s?id=7&x=1 快来听"),
       "https://kg.example/s?id=7&x=1"},
      {"a link followed by words", gbk_literal(u8"HTTP://kg.example/s 快来听"),
       "HTTP://kg.example/s"},
      {"the first of two addresses", "https://one.example\nhttp://two.example",
       "https://one.example"},
      {"words without an address", gbk_literal(u8"山间的歌声"), ""},
      {"another scheme", "ftp://kg.example/a", ""},
      {"empty", "", ""},
  };
  const ClipboardLinkOffer offer;
  for (const Case& c : cases) {
    // Every case shares one EXPECT, so the trace names the case that failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(offer.link_to_offer(c.clipboard), c.offered);
  }
}

TEST(ClipboardLinkOfferTest, ALinkSavedInTheWindowIsNotOfferedAgainHoweverItIsCopied) {
  ClipboardLinkOffer offer;
  // The whole share message is remembered, but what is later compared is the address inside it.
  offer.remember_saved(gbk_literal(u8"【全民K歌】山间的歌声 https://kg.example/s?id=7 快来听"));
  EXPECT_EQ(offer.link_to_offer("https://kg.example/s?id=7"), "");
  // The same address is refused whether it is copied bare or wrapped in a different message.
  EXPECT_EQ(offer.link_to_offer(gbk_literal(u8"听听 https://kg.example/s?id=7")), "");
  EXPECT_EQ(offer.link_to_offer("https://kg.example/s?id=8"), "https://kg.example/s?id=8")
      << "another song";

  // Text saved with surrounding blanks and a line end still blocks its bare address.
  offer.remember_saved(" https://kg.example/s?id=8\n");
  EXPECT_EQ(offer.link_to_offer("https://kg.example/s?id=8"), "") << "typed with blanks";
  // Words with no address block nothing, so an unrelated link is still offered.
  offer.remember_saved(gbk_literal(u8"山间的歌声"));
  EXPECT_EQ(offer.link_to_offer("https://kg.example/s?id=9"), "https://kg.example/s?id=9");
}

}  // namespace
