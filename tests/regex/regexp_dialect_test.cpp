// "VBScript.RegExp" reached through the automation operations, as the program reaches it: on
// Linux our own component, on Windows the system's. One table for both, so that both speak
// the same pattern dialect, that of VBScript 5.5 and JScript.
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "regex/automation.h"
#include "tests/platform/com/balanced_runtime.h"
#include "tests/support/wine_differences.h"

namespace {

// Each test object owns a ScopedCoInitialize member, so it lives exactly as long as the fixture
// that runs the test's automation calls.
class RegexpDialectTest : public BalancedRuntimeTest {
 protected:
  ScopedCoInitialize initialized_;
};

// The defaults give a case-sensitive, global, single-line run, so a row written with {} reports
// every match, and a row sets only the flags it is about.
struct Settings {
  bool ignore_case = false;
  bool global = true;
  bool multiline = false;
};

// One Match of Execute's collection, held as plain values and compared whole by the defaulted ==,
// so a row must list the value, FirstIndex, Length and every submatch.
struct FoundMatch {
  std::u16string value;
  std::int32_t first_index;
  std::int32_t length;
  std::vector<std::optional<std::u16string>> groups;  // nullopt: did not take part
  friend bool operator==(const FoundMatch&, const FoundMatch&) = default;
};

void PrintTo(const FoundMatch& match, std::ostream* out) {
  const auto units = [](const std::u16string& text) {
    std::string shown;
    for (const char16_t unit : text) {
      shown += unit >= 0x20 && unit < 0x7F ? std::string(1, static_cast<char>(unit))
                                           : "\\u" + std::to_string(unit);
    }
    return shown;
  };
  *out << '"' << units(match.value) << "\" at " << match.first_index << " length "
       << match.length << " groups";
  for (const auto& group : match.groups) *out << ' ' << (group ? units(*group) : "(unset)");
}

VARIANT string(std::u16string text) {
  return VARIANT::from_string(std::move(text));
}

// A VARIANT that holds no string gives nullopt. A SubMatches item for a group that did not take
// part comes back this way, so it is distinct from an empty string.
std::optional<std::u16string> string_of(const VARIANT& value) {
  return value.as_string() != nullptr ? std::optional(*value.as_string()) : std::nullopt;
}

// The property is read as a number and narrowed to 32 bits. The counts and indices in these rows
// are small.
std::int32_t int_of(const AutomationRef& object, const Text& name) {
  return static_cast<std::int32_t>(automation_get_number(object, name));
}

// Each call creates a new object and sets IgnoreCase, Global and Multiline before Pattern. The
// steps are EXPECTs rather than ASSERTs, so a failing step is reported under the row's trace and
// the row still runs.
AutomationRef configured_regexp(const std::u16string& pattern, const Settings& settings) {
  AutomationRef regexp;
  EXPECT_TRUE(automation_create(regexp, "VBScript.RegExp"));
  EXPECT_TRUE(automation_set(regexp, "IgnoreCase", settings.ignore_case));
  EXPECT_TRUE(automation_set(regexp, "Global", settings.global));
  EXPECT_TRUE(automation_set(regexp, "Multiline", settings.multiline));
  EXPECT_TRUE(automation_set(regexp, "Pattern", string(pattern)));
  return regexp;
}

// Every match of an Execute, read back member by member; nullopt when Execute fails.
std::optional<std::vector<FoundMatch>> execute(const std::u16string& pattern,
                                               const std::u16string& subject,
                                               const Settings& settings) {
  const AutomationRef regexp = configured_regexp(pattern, settings);
  const VARIANT subject_value = string(subject);
  const AutomationRef collection = automation_call_object(regexp, "Execute", subject_value);
  // Setting a pattern of another dialect succeeds (configured_regexp expects it to). The refusal
  // shows up only here, as an empty result from Execute, and becomes nullopt.
  if (automation_is_empty(collection)) return std::nullopt;
  std::vector<FoundMatch> found;
  // Items are read by index from 0 to Count - 1. A Value that is not a string becomes "(no
  // value)", so the row fails visibly.
  const std::int32_t count = int_of(collection, "Count");
  for (std::int32_t i = 0; i < count; ++i) {
    const AutomationRef match = automation_get_object(collection, "Item", i);
    FoundMatch entry{string_of(automation_get(match, "Value")).value_or(u"(no value)"),
                     int_of(match, "FirstIndex"), int_of(match, "Length"), {}};
    const AutomationRef groups = automation_get_object(match, "SubMatches");
    // SubMatches has one entry per group in the pattern, whether or not the group took part. That
    // is why expectations carry nullopt entries, such as {nullopt, "b"} for (a)|(b) matching "b".
    const std::int32_t group_count = int_of(groups, "Count");
    for (std::int32_t g = 0; g < group_count; ++g) {
      entry.groups.push_back(string_of(automation_get(groups, "Item", g)));
    }
    found.push_back(entry);
  }
  return found;
}

// name is both the trace label and, with wine_differs, what skipped_under_wine decides on. An
// empty expected vector means Execute succeeded and found nothing, which is not the same as
// nullopt.
struct MatchCase {
  const char* name;
  std::u16string pattern;
  std::u16string subject;
  Settings settings;
  std::vector<FoundMatch> expected;
  // Where Wine's component is known to differ from Windows' own: the row is skipped there.
  const char* wine_differs = nullptr;
};

// Every row runs against a fresh object. SCOPED_TRACE puts the row's name on any failing EXPECT_EQ
// within that iteration.
void expect_rows(std::initializer_list<MatchCase> cases) {
  for (const MatchCase& row : cases) {
    SCOPED_TRACE(row.name);
    if (skipped_under_wine(row.name, row.wine_differs)) continue;
    EXPECT_EQ(execute(row.pattern, row.subject, row.settings), row.expected);
  }
}

// Shared by the two rows in EmptyMatchesAndIterations whose global run ends on an empty match.
constexpr const char* wine_loops_on_empty_matches =
    "Wine's component never ends a global run that finds an empty match";

// FirstIndex and Length count zero-based UTF-16 units. For \d+ over "a12b345", "12" is at 1 with
// length 2 and "345" is at 4 with length 3. In the surrogate-pair row the emoji takes indices 0
// and 1, so "bc" starts at 2.
TEST_F(RegexpDialectTest, ExecuteFindsMatchesAndGroups) {
  // Global stays true from the defaults; only case folding is turned on.
  const Settings global_ignore{.ignore_case = true};
  expect_rows({
      {"global digits", u"\\d+", u"a12b345", {}, {{u"12", 1, 2, {}}, {u"345", 4, 3, {}}}},
      {"first match only", u"\\d+", u"a12b345", {.global = false}, {{u"12", 1, 2, {}}}},
      {"no match", u"x", u"abc", {}, {}},
      {"case respected", u"ab", u"AB ab", {}, {{u"ab", 3, 2, {}}}},
      {"case ignored", u"ab", u"AB ab", global_ignore, {{u"AB", 0, 2, {}}, {u"ab", 3, 2, {}}}},
      {"case ignored beyond ASCII", u"\u00e9\u0436", u"\u00c9\u0416", global_ignore,
       {{u"\u00c9\u0416", 0, 2, {}}}, "Wine's component folds the case of ASCII letters only"},
      {"lazy quantifier", u"<.+?>", u"<a><b>", {}, {{u"<a>", 0, 3, {}}, {u"<b>", 3, 3, {}}}},
      {"alternation and groups",
       u"(a)|(b)",
       u"ba",
       {},
       {{u"b", 0, 1, {std::nullopt, u"b"}}, {u"a", 1, 1, {u"a", std::nullopt}}}},
      {"word class is ASCII", u"\\w+", u"\u4e2dab\u00e9", {}, {{u"ab", 1, 2, {}}}},
      {"digit class is ASCII", u"\\d", u"\uff11", {}, {}},
      {"space class is ASCII", u"\\s", u"\u3000 ", {}, {{u" ", 1, 1, {}}},
       "Wine's component counts U+3000 as a space"},
      {"word boundary is ASCII", u"\\bx", u"\u4e2dx", {}, {{u"x", 1, 1, {}}}},
      {"units after a surrogate pair", u"(b)c", u"\U0001F600bc", {}, {{u"bc", 2, 2, {u"b"}}}},
      {"invalid UTF-16 is matched around", u"b+", u"a\xD800" u"bb", {}, {{u"bb", 2, 2, {}}}},
      {"charset declaration",
       u"<meta.+?charset=[^\\w]?([-\\w]+)",
       u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">",
       global_ignore,
       {{u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=GBK", 0, 63,
         {u"GBK"}}}},
  });
}

// A back reference to a group that exists but did not take part matches empty, even when it is
// repeated or bounded. A number with no such group reads as octal: \2 is the unit 2, and \101 is
// 65, 'A', found at index 1 of "zA".
TEST_F(RegexpDialectTest, EscapesReadAsTheDialectReadsThem) {
  expect_rows({
      {"\\u escapes in a class", u"[\\u4e00-\\u9fa5]+", u"ab\u4e2d\u6587c", {},
       {{u"\u4e2d\u6587", 2, 2, {}}}},
      {"\\x and \\u escapes", u"\\x41\\u0042", u"zAB", {}, {{u"AB", 1, 2, {}}}},
      {"\\v is a vertical tab", u"a\\vb", u"a\nb a\vb", {}, {{u"a\vb", 4, 3, {}}}},
      {"unknown letter escapes are the letters", u"\\a\\e\\h\\z\\K", u"xaehzK", {},
       {{u"aehzK", 1, 5, {}}}},
      {"back reference to a group that did not take part", u"(?:(a)|b)\\1c", u"bc", {},
       {{u"bc", 0, 2, {std::nullopt}}}},
      {"back reference to a later group", u"\\1(a)", u"xa", {}, {{u"a", 1, 1, {u"a"}}}},
      {"repeated back reference to a group that did not take part", u"(a)?x\\1+", u"x", {},
       {{u"x", 0, 1, {std::nullopt}}}},
      {"bounded back reference to a group that did not take part", u"(a)?x\\1{2,3}y", u"xy", {},
       {{u"xy", 0, 2, {std::nullopt}}}},
      {"repeated back reference to a group that took part", u"(a)x\\1+", u"axaab", {},
       {{u"axaa", 0, 4, {u"a"}}}},
      {"\\2 without a group 2 is octal", u"(a)\\2", u"a\x02", {}, {{u"a\x02", 0, 2, {u"a"}}}},
      {"\\101 without groups is octal", u"\\101", u"zA", {}, {{u"A", 1, 1, {}}}},
  });
}

// Without Multiline, ^ and $ anchor only the whole subject, and $ does not match before a final
// line feed. With Multiline, CR and LF each end a line on their own, so in "a\r\nb" a line ends at
// 1 and another starts at 2, between them.
TEST_F(RegexpDialectTest, LinesAndLineBreaks) {
  // Only the first match is taken, since each of these rows checks where a single anchor position
  // falls.
  const Settings first_only_multiline{.global = false, .multiline = true};
  expect_rows({
      {"anchors without multiline", u"^\\w+$", u"ab\ncd", {}, {}},
      {"no line end before a final line break without multiline", u"b$", u"ab\n", {}, {}},
      {"anchors with multiline", u"^\\w+$", u"ab\r\ncd", {.multiline = true},
       {{u"ab", 0, 2, {}}, {u"cd", 4, 2, {}}}},
      {"line start after a final line break", u"^$", u"a\n", first_only_multiline,
       {{u"", 2, 0, {}}}},
      {"line start between CR and LF", u"^\\n", u"a\r\nb", first_only_multiline,
       {{u"\n", 2, 1, {}}}},
      {"line end between CR and LF", u"\\r$", u"a\r\nb", first_only_multiline,
       {{u"\r", 1, 1, {}}}},
      {"dot stops at a line feed", u"a.b", u"a\nb", {}, {}},
      {"dot matches a carriage return", u"a.b", u"a\nb a\rb", {}, {{u"a\rb", 4, 3, {}}},
       "Wine's component keeps the dot from a carriage return"},
  });
}

// After an empty match the search goes on one unit later. a* over "baa" gives "" at 0, "aa" at 1
// and "" at 3. At an index where an empty match was found, no longer match is reported: a*? over
// "aa" gives empty matches at 0, 1 and 2.
TEST_F(RegexpDialectTest, EmptyMatchesAndIterations) {
  expect_rows({
      {"empty matches move on", u"a*", u"baa", {},
       {{u"", 0, 0, {}}, {u"aa", 1, 2, {}}, {u"", 3, 0, {}}}, wine_loops_on_empty_matches},
      {"no second match where an empty one was", u"a*?", u"aa", {},
       {{u"", 0, 0, {}}, {u"", 1, 0, {}}, {u"", 2, 0, {}}}, wine_loops_on_empty_matches},
      {"an empty iteration past the minimum is not taken", u"(a|)+", u"a", {.global = false},
       {{u"a", 0, 1, {u"a"}}}},
      {"an empty iteration of an optional loop is not taken", u"(a*)*", u"b", {.global = false},
       {{u"", 0, 0, {std::nullopt}}}},
  });
}

// An iteration up to the group's minimum may match empty; one past it may not, so the group's
// other ways are tried first.
TEST_F(RegexpDialectTest, EmptyIterationsUpToTheMinimum) {
  // For (|a){1,2} over "a", the first iteration is within the minimum and matches empty. The
  // second would be past the minimum, so it may not be empty and takes "a": the match is "a" and
  // group 1 is "a". For (|a){2}, both iterations are within the minimum, so the result is "" with
  // group 1 "".
  const Settings first_only{.global = false};
  expect_rows({
      {"{2,3}", u"(|.){2,3}", u"ab<", first_only, {{u"a", 0, 1, {u"a"}}}},
      {"{2}", u"(|a){2}", u"a", first_only, {{u"", 0, 0, {u""}}}},
      {"{2,}", u"(a|){2,}", u"a", first_only, {{u"a", 0, 1, {u""}}}},
      {"{1,2}", u"(|a){1,2}", u"a", first_only, {{u"a", 0, 1, {u"a"}}}},
      {"{0,2}", u"(|a){0,2}", u"a", first_only, {{u"a", 0, 1, {u"a"}}}},
      {"*", u"(|a)*", u"aa", first_only, {{u"aa", 0, 2, {u"a"}}}},
      {"empty first iteration of +", u"(a*)+", u"b", first_only, {{u"", 0, 0, {u""}}}},
      {"count undone by backtracking", u"(a|){2,3}ab", u"aab", first_only,
       {{u"aab", 0, 3, {u""}}}},
      {"counted afresh each time the loop starts", u"(?:(a|){2},)+", u"a,,", first_only,
       {{u"a,,", 0, 3, {u""}}}},
  });
}

// Each iteration of a quantified group starts with the groups inside it cleared: they hold
// what the last iteration captured, or nothing.
TEST_F(RegexpDialectTest, GroupsInsideALoopHoldTheLastIteration) {
  // For (?:(a)|b)+ over "ab", the last iteration took "b" and cleared group 1 at its start, so the
  // group reports nullopt rather than the "a" of the first iteration.
  expect_rows({
      {"alternative not taken in the last iteration", u"(?:(a)|b)+", u"ab", {},
       {{u"ab", 0, 2, {std::nullopt}}}},
      {"ECMAScript's example", u"(z)((a+)?(b+)?(c))*", u"zaacbbbcac", {},
       {{u"zaacbbbcac", 0, 10, {u"z", u"ac", u"a", std::nullopt, u"c"}}}},
      {"inner loop that did not run in the last iteration", u"(?:(a)*b)+", u"abb", {},
       {{u"abb", 0, 3, {std::nullopt}}}},
      {"last iteration after backtracking", u"(?:(a)|(b))+b", u"abb", {},
       {{u"abb", 0, 3, {std::nullopt, u"b"}}}},
      {"group taken in the last iteration", u"(?:(a)|b)+", u"ba", {}, {{u"ba", 0, 2, {u"a"}}}},
  });
}

// The list covers lookbehind, named groups, inline flags, atomic groups, possessive quantifiers,
// comments, verbs, recursion and branch reset, as well as malformed patterns. Each must make
// Execute fail; the subject does not matter.
TEST_F(RegexpDialectTest, SyntaxOfOtherDialectsIsRefused) {
  const std::u16string refused[] = {
      u"(?<=a)b", u"(?<!a)b", u"(?<name>a)", u"(?P<name>a)", u"(?i)a",   u"(?i:a)",
      u"(?>a)",   u"a++",     u"a*+",        u"a{2}+",       u"(?#x)a", u"(*UTF)a",
      u"(a)(?1)", u"(?|a)",   u"a**",        u"*a",          u"(a",     u"a\\",
  };
  for (const std::u16string& pattern : refused) {
    // Each unit is narrowed to a char for the trace label, which is exact for these ASCII-only
    // patterns.
    SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
    EXPECT_EQ(execute(pattern, u"ab", {}), std::nullopt);
  }
}

TEST_F(RegexpDialectTest, ThereIsNoSinglelineProperty) {
  AutomationRef regexp;
  ASSERT_TRUE(automation_create(regexp, "VBScript.RegExp"));
  // Setting an unknown property fails, so the dialect has no switch to make the dot cross a line
  // feed.
  EXPECT_FALSE(automation_set(regexp, "Singleline", true));
}

struct ReplaceCase {
  const char* name;
  std::u16string pattern;
  bool global;
  std::u16string subject;
  std::u16string replacement;
  std::u16string expected;
};

// A two-digit reference is used only when that group exists. $11 with eleven groups is group 11,
// "k". With one group, $10 reads as $1 followed by "0", giving "a0". A $ followed by nothing, or
// by a missing group, stays literal.
TEST_F(RegexpDialectTest, ReplaceExpandsReferences) {
  const ReplaceCase cases[] = {
      {"all matches", u"\\d", true, u"a1b2", u"#", u"a#b#"},
      {"first match only", u"\\d", false, u"a1b2", u"#", u"a#b2"},
      {"empty replacement", u"\\d", true, u"a1b2", u"", u"ab"},
      {"group", u"(\\w)(\\d)", true, u"a1 b2", u"$2$1", u"1a 2b"},
      {"whole match", u"\\d", true, u"a1", u"[$&]", u"a[1]"},
      {"before and after", u"b", true, u"abc", u"<$`|$'>", u"a<a|c>c"},
      {"dollar", u"b", true, u"abc", u"$$", u"a$c"},
      {"missing group stays literal", u"(b)", true, u"abc", u"$2", u"a$2c"},
      {"two digits when that group exists", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", true,
       u"abcdefghijk", u"$11", u"k"},
      {"one digit when the two-digit group is missing", u"(a)", true, u"a", u"$10", u"a0"},
      {"group that did not take part", u"(x)?b", true, u"ab", u"[$1]", u"a[]"},
      {"group an earlier iteration captured", u"(?:(a)|b)+", true, u"ab", u"[$1]", u"[]"},
      {"trailing dollar", u"b", true, u"abc", u"$", u"a$c"},
      {"no match", u"z", true, u"abc", u"#", u"abc"},
  };
  for (const ReplaceCase& row : cases) {
    SCOPED_TRACE(row.name);
    const AutomationRef regexp = configured_regexp(row.pattern, {.global = row.global});
    const VARIANT subject = string(row.subject);
    const VARIANT replacement = string(row.replacement);
    // Replace takes the subject and then the replacement. The result goes through string_of, so a
    // result that is not a string compares as nullopt and the row fails.
    const std::array<AutomationArg, 2> arguments{AutomationArg(subject),
                                                 AutomationArg(replacement)};
    EXPECT_EQ(string_of(automation_invoke(regexp, "Replace", arguments)), row.expected);
  }
}

}  // namespace
