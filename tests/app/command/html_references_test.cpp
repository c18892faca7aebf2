// The title is cut out of the share page's HTML: its character references, named and
// numeric, are decoded, and a reference that is unknown, malformed or names a character the
// text cannot hold stays as written.
#include "app/command/page/html_references.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/app/test_text.h"
#include "text/text_code_page.h"

namespace {

TEST(HtmlReferences, AreDecodedOrStayExactlyAsWritten) {
  struct Case {
    const char* name;
    std::u8string_view html;
    std::u8string_view decoded;  // the same as html: stays as written
  };
  // A character beyond GBK reads as itself where the text's code page is GB18030; where it is
  // code page 936 (a system without GB18030) its reference stays.
  const bool gb18030 = text_code_page() == CP_GB18030;
  const Case cases[] = {
      {"no reference", u8"山间的歌声", u8"山间的歌声"},
      {"empty", u8"", u8""},
      // Named.
      {"ampersand", u8"Rock &amp; Roll", u8"Rock & Roll"},
      {"angle brackets", u8"&lt;Live&gt;", u8"<Live>"},
      {"quotes", u8"&quot;Hi&quot; &apos;you&apos;", u8"\"Hi\" 'you'"},
      {"no-break space becomes a plain space", u8"A&nbsp;B", u8"A B"},
      {"between chinese characters", u8"山间&amp;河边", u8"山间&河边"},
      {"one after another", u8"&lt;&gt;&amp;&quot;", u8"<>&\""},
      // Numeric.
      {"decimal", u8"&#25105;的歌", u8"我的歌"},
      {"decimal apostrophe", u8"It&#39;s", u8"It's"},
      {"hexadecimal", u8"&#x6211;&#x6b4c;", u8"我歌"},
      {"hexadecimal capitals", u8"&#X6211;&#x6B4C;", u8"我歌"},
      {"leading zeros", u8"&#0065;&#x0042;", u8"AB"},
      {"digits after the semicolon", u8"&#49;23", u8"123"},
      {"numeric no-break space", u8"A&#160;B&#xA0;C", u8"A B C"},
      {"beyond the basic plane", u8"Rock &#x1F3B8;", gb18030 ? u8"Rock 🎸" : u8"Rock &#x1F3B8;"},
      {"beyond the basic plane, decimal", u8"&#127928;", gb18030 ? u8"🎸" : u8"&#127928;"},
      {"beside an emoji", u8"🎸&amp;🎵", u8"🎸&🎵"},
      // Read once.
      {"an escaped reference", u8"&amp;lt;", u8"&lt;"},
      {"an escaped numeric reference", u8"&#38;amp;", u8"&amp;"},
      {"ampersand before a reference", u8"&&amp;", u8"&&"},
      // Unknown or malformed: as written.
      {"lone ampersand", u8"Rock & Roll &", u8"Rock & Roll &"},
      {"unknown name", u8"&foo;", u8"&foo;"},
      {"names are case-sensitive", u8"&AMP;&Lt;", u8"&AMP;&Lt;"},
      {"no semicolon", u8"&amp Roll", u8"&amp Roll"},
      {"no semicolon at the end", u8"Rock &amp", u8"Rock &amp"},
      {"no digits", u8"&#;", u8"&#;"},
      {"no hexadecimal digits", u8"&#x;", u8"&#x;"},
      {"not hexadecimal digits", u8"&#xZZ;", u8"&#xZZ;"},
      {"letters in a decimal", u8"&#12a;", u8"&#12a;"},
      {"numeric without semicolon", u8"&#65 B", u8"&#65 B"},
      {"numeric at the end", u8"A&#65", u8"A&#65"},
      {"zero", u8"&#0;&#x0;&#000;", u8"&#0;&#x0;&#000;"},
      {"high surrogate", u8"&#xD800;&#55296;", u8"&#xD800;&#55296;"},
      {"low surrogate", u8"&#xDFFF;", u8"&#xDFFF;"},
      {"past U+10FFFF", u8"&#x110000;&#1114112;", u8"&#x110000;&#1114112;"},
      {"far past U+10FFFF", u8"&#99999999999999999999999;&#xFFFFFFFFFFFF;",
       u8"&#99999999999999999999999;&#xFFFFFFFFFFFF;"},
      {"the last code point", u8"&#x10FFFF;", gb18030 ? u8"\U0010FFFF" : u8"&#x10FFFF;"},
      {"malformed beside a good one", u8"&#xZZ;&amp;", u8"&#xZZ;&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_html_references(system_text(c.html)), system_text(c.decoded));
  }
}

// What the text's code page cannot hold would come back as "?": the reference stays instead.
// GB18030 holds every character, but glibc's converter knows 24 private-use characters of
// GB18030-2000 (U+E78D to U+E796 among them) in neither direction.
#ifndef _WIN32
TEST(HtmlReferences, ACharacterTheCodePageCannotHoldStaysAsWritten) {
  const Text title = "Song &#xE78D; &#59277; &#x41;";
  EXPECT_EQ(decode_html_references(title), "Song &#xE78D; &#59277; A");
}
#endif

// Only ASCII bytes make a reference, and none of them is a byte of a multi-byte character:
// a title in the text's code page never changes elsewhere, and every byte around a
// reference stays.
TEST(HtmlReferences, LeaveEveryOtherByteAsItIs) {
  // "表" is B1 ED, "歌" B8 E8; a lone lead byte at the end does not decode at all.
  const Text title = "\xB1\xED&amp;\xB8\xE8&#65;\x81";
  EXPECT_EQ(decode_html_references(title),
            "\xB1\xED&\xB8\xE8"
            "A\x81");
}

}  // namespace
