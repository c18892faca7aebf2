// What RegexObject gives only over our own "VBScript.RegExp": where groups start (from the
// SubMatches' FirstIndex, a member Windows' component does not have: there a group's position
// is -1), and the calls it makes, seen through a recording component registered in its place.
#include <vector>

#include "regex/regex_object.h"
#include "tests/platform/com/balanced_runtime.h"
#include "tests/regex/create_switches.h"
#include "tests/regex/recording_component.h"
#include "text/literal.h"

namespace {

class RegexObjectStandInTest : public BalancedRuntimeTest {};

TEST_F(RegexObjectStandInTest, GroupPositionsAreByteOffsetsOfTheGroupsThemselves) {
  const Text filler(1100, 'x');
  // Positions are byte offsets into the subject: "ab(ab)" gives 3, not the 1 where "ab" first
  // appears; the short meta tag gives 6 + 15 = 21; the late one gives 7 + 4 + 8 + 1100 + 14 =
  // 1133.
  const struct {
    const char* name;
    Text pattern;
    Text subject;
    Switches switches;
    std::vector<std::int32_t> positions;  // of match 1's groups
  } rows[] = {
      {"group text that also occurs earlier in the match", "ab(ab)", "xabab", {}, {3}},
      {"group that did not take part", "(x)?(b)", "ab", {}, {-1, 1}},
      {"Chinese pattern and group", gbk_literal(u8"格(a)"), gbk_literal(u8"价格abc"), {}, {4}},
      {"quote placeholder",
       gbk_literal(u8"=#引号(\\w+)#引号"),
       "a=\"bc\"",
       {.quote_placeholder = true},
       {3}},
      {"bytes that lead nothing", "b(c)", Text("\xFF\xFF") + "abc", {}, {4}},
      {"charset of a short meta tag",
       "<meta.+?charset=[^\\w]?([-\\w]+)",
       "<head><meta charset=\"utf-8\"><title>",
       {},
       {21}},
      {"charset of an http-equiv meta tag",
       "<meta.+?charset=[^\\w]?([-\\w]+)",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">",
       {},
       {60}},
      {"charset declared after 1024 bytes",
       "<meta.+?charset=[^\\w]?([-\\w]+)",
       gbk_literal(u8"<title>价格</title>") + filler + "<meta charset=big5>",
       {},
       {1133}},
  };
  // Each row gets a fresh RegexObject, and position starts at -99 so that a call which never
  // writes it cannot pass as -1 or as a real offset.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RegexObject regex;
    ASSERT_TRUE(run(regex, row.pattern, row.subject, row.switches));
    for (std::size_t g = 0; g < row.positions.size(); ++g) {
      std::int32_t position = -99;
      regex.submatch_text(1, static_cast<std::int32_t>(g + 1), &position);
      EXPECT_EQ(position, row.positions[g]) << "group " << g + 1;
    }
  }
}

TEST_F(RegexObjectStandInTest, MissingComponentLeavesEverythingEmpty) {
  // The factory yields a null object, so creating "VBScript.RegExp" produces nothing and every
  // reader must fall back to its empty value.
  ScopedClassRegistration unavailable(u"VBScript.RegExp", [] { return ComPtr<IDispatch>(); });
  RegexObject regex;
  EXPECT_FALSE(regex.create("a", "abc"));
  EXPECT_EQ(regex.get_pattern(), "");
  EXPECT_EQ(regex.match_count(), 0);
  EXPECT_EQ(regex.submatch_count(), 0);
  std::int32_t position = -99;
  EXPECT_EQ(regex.match_text(1, &position), "");
  // Even with no matches, the out-parameter is written as -1 rather than left at -99.
  EXPECT_EQ(position, -1);
  EXPECT_EQ(regex.replace_matches("x"), "");
}

// One row of the settings table: the switches passed to create and the exact sequence of calls the
// component should record.
struct SettingsCase {
  const char* name;
  Switches switches;
  std::vector<RecordedCall> expected;
};

// Builds the record of a property put with a single argument; values are written as strings, so a
// boolean true appears as "-1".
RecordedCall put(std::u16string name, std::u16string value) {
  return {std::move(name), DISPATCH_PROPERTYPUT, {std::move(value)}};
}

TEST_F(RegexObjectStandInTest, CreateWritesTheSettingsInOrder) {
  const RecordedCall execute{u"Execute", DISPATCH_METHOD, {u"subject"}};
  // IgnoreCase is the inverse of case_sensitive, Singleline is always put as -1, and left-out
  // multiline and global are put as -1. The placeholder becomes a quote only when
  // quote_placeholder is true. Pattern follows the four switches, and Execute comes last.
  const SettingsCase cases[] = {
      {"every switch left out",
       {},
       {put(u"IgnoreCase", u"-1"), put(u"Multiline", u"-1"), put(u"Singleline", u"-1"),
        put(u"Global", u"-1"), put(u"Pattern", u"p#\u5f15\u53f7"), execute}},
      {"switches supplied as false",
       {.case_sensitive = false, .multiline = false, .global = false, .quote_placeholder = false},
       {put(u"IgnoreCase", u"-1"), put(u"Multiline", u"0"), put(u"Singleline", u"-1"),
        put(u"Global", u"0"), put(u"Pattern", u"p#\u5f15\u53f7"), execute}},
      {"switches supplied as true",
       {.case_sensitive = true, .multiline = true, .global = true, .quote_placeholder = true},
       {put(u"IgnoreCase", u"0"), put(u"Multiline", u"-1"), put(u"Singleline", u"-1"),
        put(u"Global", u"-1"), put(u"Pattern", u"p\""), execute}},
  };
  for (const SettingsCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<RecordedCall> log;
    // Registered for each row with a fresh log, so each row sees only the calls made by its own
    // create.
    ScopedRecordingComponent recorder(u"VBScript.RegExp", log);
    RegexObject regex;
    // The recording component's Execute gives no collection.
    EXPECT_FALSE(run(regex, gbk_literal(u8"p#引号"), "subject", row.switches));
    EXPECT_EQ(log, row.expected);
  }
}

}  // namespace
