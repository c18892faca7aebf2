// RegexObject over "VBScript.RegExp": on Linux our own component, on Windows the system's. One
// table for both: matches, their texts and byte positions, group texts, replacing, and the
// object's life. Where groups start only our component says (tests/regex/
// regex_object_stand_in_test.cpp).
#include "regex/regex_object.h"

#include <climits>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/platform/com/balanced_runtime.h"
#include "tests/regex/create_switches.h"
#include "text/literal.h"

namespace {

class RegexObjectTest : public BalancedRuntimeTest {};

// Shorthand that keeps the tables narrow; the Text it returns holds GBK bytes.
Text gbk(std::u8string_view text) {
  return gbk_literal(text);
}

// Match text and position are compared as one value, and PrintTo makes a failing pair print
// readably instead of as raw bytes.
struct Found {
  Text text;
  std::int32_t position;
  friend bool operator==(const Found&, const Found&) = default;
  friend void PrintTo(const Found& found, std::ostream* out) {
    *out << '"' << found.text << "\" at " << found.position;
  }
};

struct ExpectedMatch {
  Found match;
  std::vector<Text> groups;  // empty for a group that did not take part
};

// A row of the match table; expected lists the matches in order, each with its groups, and an
// empty list means no match.
struct MatchCase {
  const char* name;
  Text pattern;
  Text subject;
  Switches switches;
  std::vector<ExpectedMatch> expected;
};

// The count is asserted first and stops the row on a mismatch, because the per-match loop assumes
// every expected match exists.
void expect_matches(const MatchCase& row) {
  SCOPED_TRACE(row.name);
  RegexObject regex;
  ASSERT_TRUE(run(regex, row.pattern, row.subject, row.switches));
  ASSERT_EQ(regex.match_count(), static_cast<std::int32_t>(row.expected.size()));
  // The group count is taken from the first expected match and is 0 when no match is expected.
  EXPECT_EQ(regex.submatch_count(),
            row.expected.empty() ? 0 : static_cast<std::int32_t>(row.expected[0].groups.size()));
  for (std::size_t m = 0; m < row.expected.size(); ++m) {
    const std::int32_t match_no = static_cast<std::int32_t>(m + 1);
    // -99 marks an untouched position, so a call that fails to write it cannot look like a real
    // offset.
    Found match{"", -99};
    match.text = regex.match_text(match_no, &match.position);
    EXPECT_EQ(match, row.expected[m].match) << "match " << match_no;
    for (std::size_t g = 0; g < row.expected[m].groups.size(); ++g) {
      EXPECT_EQ(regex.submatch_text(match_no, static_cast<std::int32_t>(g + 1)),
                row.expected[m].groups[g])
          << "match " << match_no << " group " << g + 1;
    }
  }
}

TEST_F(RegexObjectTest, MatchesGroupsCountsAndBytePositions) {
  const Text filler(1100, 'x');
  // Positions count the subject's own bytes: a GBK character before the match adds 2 and the
  // four-byte character 4, so "abc" after 价格 is at 4; the late meta tag is at 7 + 4 + 8 + 1100 =
  // 1119.
  const MatchCase cases[] = {
      {"double-byte character before the match", "abc", gbk(u8"价abc"), {}, {{{"abc", 2}, {}}}},
      {"two double-byte characters before the match",
       "abc",
       gbk(u8"价格abc"),
       {},
       {{{"abc", 4}, {}}}},
      // Text crosses as GB18030 whatever the system's ANSI code page.
      {"a double-byte character is one character",
       ".",
       gbk(u8"价a"),
       {},
       {{{gbk(u8"价"), 0}, {}}, {{"a", 2}, {}}}},
      {"four-byte character before the match", "x", "\x95\x32\x82\x36x", {}, {{{"x", 4}, {}}}},
      {"second of two adjacent matches", "aa", "aaaa", {}, {{{"aa", 0}, {}}, {{"aa", 2}, {}}}},
      {"case respected on request", "Aa", "aAa", {.case_sensitive = true}, {{{"Aa", 1}, {}}}},
      {"case ignored by default", "ABC", "xabc", {}, {{{"abc", 1}, {}}}},
      {"every match, case ignored", "AA", "aAaa", {}, {{{"aA", 0}, {}}, {{"aa", 2}, {}}}},
      {"first match only", "a", "aa", {.global = false}, {{{"a", 0}, {}}}},
      {"multi-line by default", "^b", "a\nb", {}, {{{"b", 2}, {}}}},
      {"single-line on request", "^b", "a\nb", {.multiline = false}, {}},
      {"nothing matches", "z", "abc", {}, {}},
      {"empty subject", "a", "", {}, {}},
      {"group text that also occurs earlier in the match",
       "ab(ab)",
       "xabab",
       {},
       {{{"abab", 1}, {"ab"}}}},
      {"group that did not take part", "(x)?(b)", "ab", {}, {{{"b", 1}, {"", "b"}}}},
      {"Chinese pattern and group",
       gbk(u8"格(a)"),
       gbk(u8"价格abc"),
       {},
       {{{gbk(u8"格a"), 2}, {"a"}}}},
      {"quote placeholder",
       gbk(u8"=#引号(\\w+)#引号"),
       "a=\"bc\"",
       {.quote_placeholder = true},
       {{{"=\"bc\"", 1}, {"bc"}}}},
      {"quote placeholder left as written",
       gbk(u8"#引号"),
       gbk(u8"\"#引号"),
       {},
       {{{gbk(u8"#引号"), 1}, {}}}},
      {"charset of a short meta tag",
       "<meta.+?charset=[^\\w]?([-\\w]+)",
       "<head><meta charset=\"utf-8\"><title>",
       {},
       {{{"<meta charset=\"utf-8", 6}, {"utf-8"}}}},
      {"charset of an http-equiv meta tag",
       "<meta.+?charset=[^\\w]?([-\\w]+)",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">",
       {},
       {{{"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK", 0}, {"GBK"}}}},
      {"charset declared after 1024 bytes",
       "<meta.+?charset=[^\\w]?([-\\w]+)",
       gbk(u8"<title>价格</title>") + filler + "<meta charset=big5>",
       {},
       {{{"<meta charset=big5", 1119}, {"big5"}}}},
  };
  for (const MatchCase& row : cases) expect_matches(row);
}

// The offset was once measured by encoding the text before the match again, where a byte that
// does not decode comes back as the four bytes of the replacement character.
TEST_F(RegexObjectTest, PositionsCountTheSubjectsOwnBytesAfterUndecodableBytes) {
  // Each undecodable byte counts as one: after "\xFF\xFF" the match is at 3 and its group at 4; 价,
  // 0x80 and a space put "abc" at 2 + 1 + 1 = 4; in "a\xFF;a" the second match is at 3.
  const MatchCase cases[] = {
      {"stray lead byte before the match", "abc", "\xAD<abc", {}, {{{"abc", 2}, {}}}},
      {"bytes that lead nothing", "b(c)", Text("\xFF\xFF") + "abc", {}, {{{"bc", 3}, {"c"}}}},
      {"0x80 after a double-byte character",
       "abc",
       gbk(u8"价") + "\x80 abc",
       {},
       {{{"abc", 4}, {}}}},
      {"matches on both sides of a bad byte", "a", "a\xFF;a", {}, {{{"a", 0}, {}}, {{"a", 3}, {}}}},
  };
  for (const MatchCase& row : cases) expect_matches(row);
}

// get_pattern returns the pattern as the component holds it, so with quote_placeholder the #引号
// placeholder already reads as a double quote.
TEST_F(RegexObjectTest, PatternReadsBackAsWritten) {
  const struct {
    const char* name;
    Text pattern;
    Switches switches;
    Text expected;
  } rows[] = {
      {"Chinese pattern", gbk(u8"格(a)"), {}, gbk(u8"格(a)")},
      {"quote placeholder", gbk(u8"=#引号(\\w+)"), {.quote_placeholder = true}, "=\"(\\w+)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RegexObject regex;
    ASSERT_TRUE(run(regex, row.pattern, "subject", row.switches));
    EXPECT_EQ(regex.get_pattern(), row.expected);
  }
}

// Match and group numbers are 1-based; 0, negatives and anything past the count, the int limits
// included, give empty text and a position of -1.
TEST_F(RegexObjectTest, NumbersOutsideTheMatchesAndGroupsGiveNothing) {
  RegexObject regex;
  ASSERT_TRUE(regex.create("(a)(b)", "ab ab"));
  ASSERT_EQ(regex.match_count(), 2);
  for (const std::int32_t match_no : {0, -1, 3, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(match_no);
    std::int32_t position = -99;
    EXPECT_EQ(regex.match_text(match_no, &position), "");
    EXPECT_EQ(position, -1);
    position = -99;
    EXPECT_EQ(regex.submatch_text(match_no, 1, &position), "");
    EXPECT_EQ(position, -1);
  }
  for (const std::int32_t submatch_no : {0, -1, 3, INT_MIN}) {
    SCOPED_TRACE(submatch_no);
    std::int32_t position = -99;
    EXPECT_EQ(regex.submatch_text(2, submatch_no, &position), "");
    EXPECT_EQ(position, -1);
  }
  EXPECT_EQ(regex.match_text(2), "ab") << "the position may be left out";
  EXPECT_EQ(regex.submatch_text(2, 2), "b");
}

// A rejected pattern still replaces the stored one, and the matches from the earlier successful
// create are dropped, not kept.
TEST_F(RegexObjectTest, RejectedPatternLeavesNoMatches) {
  RegexObject regex;
  ASSERT_TRUE(regex.create("a", "a"));
  EXPECT_FALSE(regex.create("(a", "a"));
  EXPECT_EQ(regex.get_pattern(), "(a");
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_EQ(regex.submatch_count(), 0);
  std::int32_t position = -99;
  EXPECT_EQ(regex.match_text(1, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(regex.replace_matches("b"), "") << "Replace fails as well";
}

// Before any create no component has run, so every reader gives its empty value.
TEST_F(RegexObjectTest, ObjectBeforeAnyCreateReadsEmpty) {
  RegexObject regex;
  EXPECT_EQ(regex.get_pattern(), "");
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_EQ(regex.match_text(1), "");
  EXPECT_EQ(regex.replace_matches(), "");
}

TEST_F(RegexObjectTest, ReplaceMatchesLeavesTheObjectAsItWas) {
  struct ReplaceCase {
    const char* name;
    Text pattern;
    std::optional<Text> replacement;
    Text expected;
  };
  // Every row runs on 价a1b2, whose two digits match: a left-out replacement removes them, $1 and
  // $2 name groups, $& names the whole match, and the replacement crosses as GBK like the subject.
  const ReplaceCase cases[] = {
      {"left out", "\\d", std::nullopt, gbk(u8"价ab")},
      {"plain", "\\d", "#", gbk(u8"价a#b#")},
      {"group", "(\\d)", "<$1>", gbk(u8"价a<1>b<2>")},
      {"groups swapped", "(\\w)(\\d)", "$2$1", gbk(u8"价1a2b")},
      {"whole match", "[a-z]\\d", "[$&]", gbk(u8"价[a1][b2]")},
      {"Chinese replacement", "\\d", gbk(u8"格"), gbk(u8"价a格b格")},
  };
  for (const ReplaceCase& row : cases) {
    SCOPED_TRACE(row.name);
    RegexObject regex;
    ASSERT_TRUE(regex.create(row.pattern, gbk(u8"价a1b2")));
    EXPECT_EQ(regex.replace_matches(row.replacement), row.expected);
    EXPECT_EQ(regex.match_count(), 2);
  }
}

// Each RegexObject, copies included, adds one runtime initialisation that lasts as long as the
// object does; leaving the scope must bring the count back to where it started.
TEST_F(RegexObjectTest, EachObjectHoldsOneInitialisation) {
  const int before = com_initialization_count();
  {
    RegexObject first;
    EXPECT_EQ(com_initialization_count(), before + 1);
    ASSERT_TRUE(first.create("b", "abc"));
    // The second create replaces the first, so match 1 is now "c" and the copy below inherits this
    // run's pattern and groups.
    ASSERT_TRUE(first.create("(c)", "abc")) << "a second create replaces the first run";
    EXPECT_EQ(first.match_text(1), "c");
    RegexObject copy(first);
    EXPECT_EQ(com_initialization_count(), before + 2);
    EXPECT_EQ(copy.get_pattern(), "(c)");
    EXPECT_EQ(copy.submatch_text(1, 1), "c");
  }
  EXPECT_EQ(com_initialization_count(), before);
}

TEST_F(RegexObjectTest, CopyKeepsWorkingAfterTheOriginalIsGone) {
  // std::optional lets the original be destroyed partway through the test while the copy stays in
  // scope.
  std::optional<RegexObject> original(std::in_place);
  ASSERT_TRUE(original->create("\\d+", gbk(u8"价12格345")));
  RegexObject copy(*original);
  original.reset();
  std::int32_t position = -99;
  EXPECT_EQ(copy.match_text(2, &position), "345");
  // Byte offset 6: 价, "12" and 格 are 2 bytes each.
  EXPECT_EQ(position, 6);
  EXPECT_EQ(copy.replace_matches("#"), gbk(u8"价#格#"));
}

}  // namespace
