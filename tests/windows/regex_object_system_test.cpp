// RegexObject over the system's own "VBScript.RegExp" component.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_init.h"
#include "platform/com/dispatch.h"
#include "regex/regex_object.h"
#include "text/literal.h"

namespace {

// Wraps gbk_literal so the table rows stay short. Subjects built with it hold two bytes for each
// Chinese character, so every expected position below is a byte offset, not a character index.
Text gbk(std::u8string_view text) {
  return gbk_literal(text);
}

// Each RegexObject lives inside a test body and is gone by TearDown, so these checks require it to
// release its automation objects and balance its COM initialisations on destruction.
class SystemRegexTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(live_object_count(), 0) << "automation objects leaked";
    EXPECT_EQ(com_initialization_count(), 0) << "initialisations not balanced";
  }
};

struct Found {
  Text text;
  std::int32_t position;
  // The defaulted comparison lets one EXPECT_EQ check text and position together.
  friend bool operator==(const Found&, const Found&) = default;
};

struct MatchCase {
  const char* name;
  Text pattern;
  Text subject;
  bool case_sensitive;
  std::vector<Found> matches;
  // Submatches of the first match only, in group order; an empty Text stands for a group that did
  // not take part.
  std::vector<Text> first_groups;
};

TEST_F(SystemRegexTest, MatchesGroupsAndBytePositions) {
  // Example: in "价格abc" each Chinese character takes two bytes, so "abc" starts at byte 4. In the
  // row for "(x)?(b)" over "ab", only "b" at 1 matches, and its group 1 is empty.
  const MatchCase cases[] = {
      {"double-byte characters before the match", "abc", gbk(u8"价格abc"), false,
       {{"abc", 4}}, {}},
      // Text crosses as GB18030 whatever the system ANSI code page.
      {"a double-byte character is one character", ".", gbk(u8"价a"), false,
       {{gbk(u8"价"), 0}, {"a", 2}}, {}},
      {"every match, case ignored", "AA", "aAaa", false, {{"aA", 0}, {"aa", 2}}, {}},
      {"case respected on request", "Aa", "aAa", true, {{"Aa", 1}}, {}},
      {"Chinese pattern and group", gbk(u8"格(a)"), gbk(u8"价格abc"), false,
       {{gbk(u8"格a"), 2}}, {"a"}},
      {"group that did not take part", "(x)?(b)", "ab", false, {{"b", 1}}, {"", "b"}},
      {"charset of a meta tag", "<meta.+?charset=[^\\w]?([-\\w]+)",
       "<head><meta charset=\"utf-8\"><title>", false, {{"<meta charset=\"utf-8", 6}}, {"utf-8"}},
      {"nothing matches", "z", "abc", false, {}, {}},
  };
  for (const MatchCase& row : cases) {
    SCOPED_TRACE(row.name);
    RegexObject regex;
    // create compiles the pattern and runs it over the subject at once; ASSERT stops this row's
    // remaining checks when it fails.
    ASSERT_TRUE(regex.create(row.pattern, row.subject, row.case_sensitive));
    EXPECT_EQ(regex.get_pattern(), row.pattern);
    ASSERT_EQ(regex.match_count(), static_cast<std::int32_t>(row.matches.size()));
    for (std::size_t m = 0; m < row.matches.size(); ++m) {
      // The -99 sentinel makes the check fail if match_text leaves the position untouched.
      Found match{"", -99};
      // Match numbers start at 1.
      match.text = regex.match_text(static_cast<std::int32_t>(m + 1), &match.position);
      EXPECT_EQ(match, row.matches[m]) << "match " << m + 1;
    }
    EXPECT_EQ(regex.submatch_count(), static_cast<std::int32_t>(row.first_groups.size()));
    for (std::size_t g = 0; g < row.first_groups.size(); ++g) {
      EXPECT_EQ(regex.submatch_text(1, static_cast<std::int32_t>(g + 1)), row.first_groups[g])
          << "group " << g + 1;
    }
  }
}

TEST_F(SystemRegexTest, NumbersOutsideTheMatchesGiveNothing) {
  RegexObject regex;
  ASSERT_TRUE(regex.create("(a)(b)", "ab ab"));
  ASSERT_EQ(regex.match_count(), 2);
  // With two matches, 0, -1 and 3 are all out of range: the text is empty and the position is set
  // to -1.
  for (const std::int32_t match_no : {0, -1, 3}) {
    SCOPED_TRACE(match_no);
    std::int32_t position = -99;
    EXPECT_EQ(regex.match_text(match_no, &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(regex.submatch_text(match_no, 1), "");
  }
  // Match 2 exists, but the pattern has only two groups.
  EXPECT_EQ(regex.submatch_text(2, 3), "");
}

TEST_F(SystemRegexTest, ReplaceExpandsGroups) {
  RegexObject regex;
  ASSERT_TRUE(regex.create("(\\w)(\\d)", gbk(u8"价a1b2")));
  // Each letter-digit pair swaps: a1 becomes 1a and b2 becomes 2b, and the double-byte character
  // before them passes through unchanged.
  EXPECT_EQ(regex.replace_matches("$2$1"), gbk(u8"价1a2b"));
}

TEST_F(SystemRegexTest, RejectedPatternLeavesNoMatches) {
  RegexObject regex;
  // The unbalanced "(a" is refused. The object then reports no matches instead of keeping any
  // earlier state.
  EXPECT_FALSE(regex.create("(a", "a"));
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_EQ(regex.match_text(1), "");
}

}  // namespace
