/*
 * Tests the VBScript.RegExp automation component through late-bound calls. configured_regexp
 * creates it with Global on and a pattern set, and Execute returns a collection of matches.
 * group_first_indexes walks Count, Item and SubMatches to read each group's FirstIndex. The tests
 * cover where groups start, how a rejected pattern makes every method fail until a new pattern is
 * put, settings changed between runs, how out-of-range items and unknown names are refused, and
 * matches outliving the component. The fixture's ScopedCoInitialize keeps COM initialised for each
 * test body.
 */
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "tests/platform/com/balanced_runtime.h"
#include "tests/platform/com/dispatch_helpers.h"

namespace {

class RegexpComponentTest : public BalancedRuntimeTest {
 protected:
  // Lives as long as the fixture, so creating objects works throughout every test of this suite.
  ScopedCoInitialize initialized_;
};

// A global, case-sensitive, single-line component with `pattern`. What matches how is tested
// through the automation operations (tests/regex/regexp_dialect_test.cpp), on both platforms;
// here only what this component adds: its error codes and the groups' FirstIndex.
ComPtr<IDispatch> configured_regexp(const std::u16string& pattern) {
  ComPtr<IDispatch> regexp = create_object(u"VBScript.RegExp");
  EXPECT_TRUE(regexp);
  EXPECT_EQ(dispatch_put(regexp.get(), u"Global", boolean(true)), S_OK);
  EXPECT_EQ(dispatch_put(regexp.get(), u"Pattern", str(pattern)), S_OK);
  return regexp;
}

std::int32_t int_value(const CallResult& result) {
  EXPECT_EQ(result.status, S_OK);
  // -999 stands in when the value is not a 32-bit integer, so a wrong type fails the comparison
  // instead of dereferencing null.
  return result.value.as_int32() != nullptr ? *result.value.as_int32() : -999;
}

// For each match of an Execute, the FirstIndex of each of its groups (-1: did not take part).
std::vector<std::vector<std::int32_t>> group_first_indexes(IDispatch* collection) {
  std::vector<std::vector<std::int32_t>> found;
  const std::int32_t count = int_value(dispatch_get(collection, u"Count"));
  for (std::int32_t i = 0; i < count; ++i) {
    const CallResult item = dispatch_get(collection, u"Item", {i4(i)});
    const CallResult sub = dispatch_get(item.value.as_object(), u"SubMatches");
    IDispatch* groups = sub.value.as_object();
    std::vector<std::int32_t> indexes;
    const std::int32_t group_count = int_value(dispatch_get(groups, u"Count"));
    for (std::int32_t g = 0; g < group_count; ++g) {
      // FirstIndex is read from the SubMatches collection, with the group number as its argument.
      indexes.push_back(int_value(dispatch_get(groups, u"FirstIndex", {i4(g)})));
    }
    found.push_back(indexes);
  }
  return found;
}

std::vector<std::vector<std::int32_t>> group_first_indexes(const std::u16string& pattern,
                                                           const std::u16string& subject) {
  ComPtr<IDispatch> regexp = configured_regexp(pattern);
  const CallResult result = dispatch_call(regexp.get(), u"Execute", {str(subject)});
  EXPECT_EQ(result.status, S_OK);
  return group_first_indexes(result.value.as_object());
}

TEST_F(RegexpComponentTest, GroupsKnowWhereTheyStart) {
  using Indexes = std::vector<std::vector<std::int32_t>>;
  // On "ba" the first match takes only group 2, at 0, and the second match takes only group 1, at
  // 1. -1 marks a group that did not take part.
  EXPECT_EQ(group_first_indexes(u"(a)|(b)", u"ba"), (Indexes{{-1, 0}, {1, -1}}));
  // The emoji is two UTF-16 units, so "b" starts at 2: FirstIndex counts units, not characters.
  EXPECT_EQ(group_first_indexes(u"(b)c", u"\U0001F600bc"), (Indexes{{2}}));
  // Group 1 matches "a" at 0 and then at 1, and it reports 1, the start of its last iteration.
  // Only the two groups written in the pattern appear.
  EXPECT_EQ(group_first_indexes(u"(a|)+(b)", u"aab"), (Indexes{{1, 2}}))
      << "the last iteration taken, and the groups the dialect adds are not counted";
}

// "(unclosed" does not compile. Execute, Test and Replace each return REGEXP_E_SYNTAX, and Replace
// leaves its result empty.
TEST_F(RegexpComponentTest, RejectedPatternMakesEveryMethodFail) {
  ComPtr<IDispatch> regexp = configured_regexp(u"(unclosed");
  EXPECT_EQ(dispatch_call(regexp.get(), u"Execute", {str(u"x")}).status, REGEXP_E_SYNTAX);
  EXPECT_EQ(dispatch_call(regexp.get(), u"Test", {str(u"x")}).status, REGEXP_E_SYNTAX);
  const CallResult replaced = dispatch_call(regexp.get(), u"Replace", {str(u"x"), str(u"y")});
  EXPECT_EQ(replaced.status, REGEXP_E_SYNTAX);
  EXPECT_EQ(replaced.value.vt(), VT_EMPTY);
  // A new pattern is compiled afresh.
  EXPECT_EQ(dispatch_put(regexp.get(), u"Pattern", str(u"x")), S_OK);
  EXPECT_EQ(*dispatch_call(regexp.get(), u"Test", {str(u"x")}).value.as_bool(), true);
}

// The same pattern fails on "ABC" before IgnoreCase is put and matches after it. Property names
// are found whatever their case ("ignorecase", "PATTERN").
TEST_F(RegexpComponentTest, ChangedSettingsApplyToTheNextRun) {
  ComPtr<IDispatch> regexp = configured_regexp(u"abc");
  EXPECT_EQ(*dispatch_call(regexp.get(), u"Test", {str(u"ABC")}).value.as_bool(), false);
  EXPECT_EQ(dispatch_put(regexp.get(), u"ignorecase", boolean(true)), S_OK);
  EXPECT_EQ(*dispatch_call(regexp.get(), u"Test", {str(u"ABC")}).value.as_bool(), true);
  EXPECT_EQ(*dispatch_get(regexp.get(), u"IgnoreCase").value.as_bool(), true);
  EXPECT_EQ(*dispatch_get(regexp.get(), u"PATTERN").value.as_string(), u"abc");
}

TEST_F(RegexpComponentTest, ItemsOutsideTheCollectionAreRefused) {
  ComPtr<IDispatch> regexp = configured_regexp(u"(a)");
  const CallResult collection = dispatch_call(regexp.get(), u"Execute", {str(u"a")});
  IDispatch* matches = collection.value.as_object();
  // "a" gives one match, so index 1 and index -1 are both outside the collection. With no argument
  // at all the call fails as a wrong parameter count instead.
  EXPECT_EQ(dispatch_get(matches, u"Item", {i4(1)}).status, DISP_E_BADINDEX);
  EXPECT_EQ(dispatch_get(matches, u"Item", {i4(-1)}).status, DISP_E_BADINDEX);
  EXPECT_EQ(dispatch_get(matches, u"Item").status, DISP_E_BADPARAMCOUNT);
  // The string "0" is accepted as index 0.
  const CallResult match = dispatch_get(matches, u"Item", {str(u"0")});
  ASSERT_EQ(match.status, S_OK);
  const CallResult groups = dispatch_get(match.value.as_object(), u"SubMatches");
  EXPECT_EQ(dispatch_get(groups.value.as_object(), u"Item", {i4(1)}).status, DISP_E_BADINDEX);
  EXPECT_EQ(dispatch_get(groups.value.as_object(), u"FirstIndex", {i4(1)}).status, DISP_E_BADINDEX);
  DISPID member;
  EXPECT_EQ(regexp->GetIDsOfNames(u"NoSuchMember", &member), DISP_E_UNKNOWNNAME);
  // Value can be read but not put: putting it answers member not found.
  EXPECT_EQ(dispatch_put(match.value.as_object(), u"Value", str(u"x")), DISP_E_MEMBERNOTFOUND);
}

// After the component is released, the collection still answers with its groups: the digits in "1
// 2" start at 0 and 2.
TEST_F(RegexpComponentTest, MatchesOutliveTheComponentThatMadeThem) {
  ComPtr<IDispatch> regexp = configured_regexp(u"(\\d)");
  CallResult collection = dispatch_call(regexp.get(), u"Execute", {str(u"1 2")});
  regexp.reset();
  EXPECT_EQ(group_first_indexes(collection.value.as_object()),
            (std::vector<std::vector<std::int32_t>>{{0}, {2}}));
}

}  // namespace
