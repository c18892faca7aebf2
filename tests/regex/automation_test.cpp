/*
 * Checks the automation helpers that create, release and copy reference-counted IDispatch slots,
 * set and read properties, call methods and convert VARIANTs to and from Text, using the
 * "VBScript.RegExp" and "Adodb.Stream" components. Each helper is also run on empty slots and
 * rejected members, where it must give false, an empty VARIANT, empty text, zero or an empty slot
 * rather than fail loudly. The balanced-runtime fixture supplies live_object_count, which the
 * tests use to show how each create, copy and release moves references. A local helper repeats the
 * stream recoding sequence, so whole pages, long ones and malformed ones can be compared byte for
 * byte.
 */
#include "regex/automation.h"

#include <string>

#include "platform/codepage/code_page_text.h"
#include "platform/codepage/codepage.h"
#include "platform/com/com_init.h"
#include "regex/automation_text.h"
#include "tests/platform/com/balanced_runtime.h"
#include "text/literal.h"

namespace {

// Leaves the runtime uninitialised, so its tests can check calls made before any
// ScopedCoInitialize and can manage initialisation themselves.
class AutomationTest : public BalancedRuntimeTest {};

class InitializedAutomationTest : public BalancedRuntimeTest {
 protected:
  // Held as a member, so the runtime is initialised before the test body runs and stays
  // initialised until the fixture goes.
  ScopedCoInitialize initialized_;
};

// Creation fails and leaves the slot empty until the runtime is initialised; after that, the
// identifier matches regardless of case, as the lower-case "vbscript.regexp" shows.
TEST_F(AutomationTest, CreateNeedsTheRuntimeAndAKnownIdentifier) {
  AutomationRef slot;
  EXPECT_FALSE(automation_create(slot, "VBScript.RegExp"));
  EXPECT_TRUE(automation_is_empty(slot));

  ScopedCoInitialize initialized;
  ASSERT_TRUE(automation_create(slot, "vbscript.regexp"));
  IDispatch* first = slot.get();
  EXPECT_FALSE(automation_create(slot, "No.Such.Class"));
  EXPECT_EQ(slot.get(), first) << "a failed create keeps what the slot held";

  // The new stream adds one object and the regexp it replaces is released, so the count taken here
  // stays the same; releasing the stream then leaves one fewer.
  const std::int64_t objects = live_object_count();
  ASSERT_TRUE(automation_create(slot, "Adodb.Stream"));
  EXPECT_EQ(live_object_count(), objects) << "the old object was given back";
  automation_release(slot);
  EXPECT_TRUE(automation_is_empty(slot));
  EXPECT_EQ(live_object_count(), objects - 1);
}

// On an empty slot, each reader returns its empty value: VT_EMPTY, empty text, 0 or another empty
// slot.
TEST_F(InitializedAutomationTest, OperationsOnAnEmptySlotFailSilently) {
  AutomationRef empty;
  EXPECT_FALSE(automation_set(empty, "Pattern", "x"));
  EXPECT_EQ(automation_get(empty, "Pattern").vt(), VT_EMPTY);
  EXPECT_EQ(automation_get_text(empty, "Pattern"), "");
  EXPECT_EQ(automation_get_number(empty, "Count"), 0);
  EXPECT_TRUE(automation_is_empty(automation_get_object(empty, "Item", 0)));
  // automation_call has no result to check; it only has to return without disturbing the rest of
  // the test.
  automation_call(empty, "Open");
  EXPECT_EQ(automation_call_text(empty, "Replace", "a", "b"), "");
  EXPECT_TRUE(automation_is_empty(automation_call_object(empty, "Execute", "a")));
}

// These failures come from the component itself, not from an empty slot: an unknown member, a
// value it refuses, or a result of the wrong kind for the conversion asked for.
TEST_F(InitializedAutomationTest, RejectedMembersAndUnconvertibleResultsFailSilently) {
  AutomationRef regexp;
  ASSERT_TRUE(automation_create(regexp, "VBScript.RegExp"));
  EXPECT_FALSE(automation_set(regexp, "NoSuchProperty", true));
  EXPECT_EQ(automation_get(regexp, "NoSuchProperty").vt(), VT_EMPTY);
  EXPECT_TRUE(automation_set(regexp, "Pattern", "abc"));
  EXPECT_EQ(automation_get_number(regexp, "Pattern"), 0) << "'abc' is not a number";
  EXPECT_EQ(automation_call_text(regexp, "Execute", "abc"), "") << "an object is not text";
  EXPECT_EQ(automation_call_text(regexp, "Execute"), "") << "missing argument";

  AutomationRef stream;
  ASSERT_TRUE(automation_create(stream, "Adodb.Stream"));
  // The stream refuses both values, so set reports false.
  EXPECT_FALSE(automation_set(stream, "Type", 7));
  EXPECT_FALSE(automation_set(stream, "Charset", "no-such-charset"));
  EXPECT_EQ(automation_call_text(stream, "ReadText"), "") << "the stream is not open";
}

TEST_F(InitializedAutomationTest, PropertiesReadBackThroughTheirConversions) {
  AutomationRef regexp;
  ASSERT_TRUE(automation_create(regexp, "VBScript.RegExp"));
  // Booleans come back in automation form: true reads as the text "-1" and the number -1, false as
  // "0".
  EXPECT_TRUE(automation_set(regexp, "IgnoreCase", false));
  EXPECT_EQ(automation_get_text(regexp, "IgnoreCase"), "0");
  EXPECT_TRUE(automation_set(regexp, "IgnoreCase", true));
  EXPECT_EQ(automation_get_text(regexp, "IgnoreCase"), "-1");
  EXPECT_EQ(automation_get_number(regexp, "IgnoreCase"), -1);

  // GBK characters and a four-byte GB18030 character survive the trip.
  const Text pattern = gbk_literal(u8"价格") + "\x95\x32\x82\x36";
  EXPECT_TRUE(automation_set(regexp, "Pattern", pattern));
  // The property is stored as UTF-16: each of the two GBK characters becomes one unit and the
  // four-byte character a surrogate pair, and reading it as text re-encodes it to the same bytes.
  const VARIANT value = automation_get(regexp, "Pattern");
  ASSERT_NE(value.as_string(), nullptr);
  EXPECT_EQ(*value.as_string(), u"\u4ef7\u683c\U00020000");
  EXPECT_EQ(automation_get_text(regexp, "Pattern"), pattern);

  EXPECT_TRUE(automation_set(regexp, "Global", true));
  // FirstIndex counts UTF-16 units, not bytes: the pattern is 1 + 1 + 2 units, so with the "!" the
  // second match starts at 5, where a byte count would give 2 + 2 + 4 + 1 = 9. Item is numbered
  // from 0, so index 1 is the second match.
  AutomationRef matches = automation_call_object(regexp, "Execute", pattern + "!" + pattern);
  EXPECT_EQ(automation_get_number(matches, "Count"), 2);
  AutomationRef second = automation_get_object(matches, "Item", 1);
  EXPECT_EQ(automation_get_number(second, "FirstIndex"), 5);
}

TEST_F(InitializedAutomationTest, CopiesHoldReferencesOfTheirOwn) {
  AutomationRef original;
  ASSERT_TRUE(automation_create(original, "VBScript.RegExp"));
  // Counted after the create, so a copy that only adds a reference must leave this number
  // unchanged.
  const std::int64_t objects = live_object_count();
  AutomationRef copy;
  automation_copy(copy, original);
  EXPECT_EQ(copy.get(), original.get());
  // Releasing the original drops only its own reference; the copy keeps the object alive and still
  // usable.
  automation_release(original);
  EXPECT_EQ(live_object_count(), objects);
  EXPECT_TRUE(automation_set(copy, "Pattern", "still alive"));
  automation_copy(copy, original);  // copying an empty slot empties the target
  EXPECT_TRUE(automation_is_empty(copy));
  EXPECT_EQ(live_object_count(), objects - 1);
}

// Runs on the uninitialised fixture, since these conversions need no component.
TEST_F(AutomationTest, VariantOperations) {
  VARIANT variant;
  // The zero in the middle is kept, because a byte array carries its own length.
  variant_assign(variant, Bytes{'a', 0, 'b'});
  EXPECT_EQ(variant.vt(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(*variant.as_bytes(), (Bytes{'a', 0, 'b'}));
  EXPECT_EQ(variant_text(variant), "") << "a byte array has no string form";

  variant_assign(variant, gbk_literal(u8"下载"));
  EXPECT_EQ(*variant.as_string(), u"\u4e0b\u8f7d");
  EXPECT_EQ(variant_text(variant), gbk_literal(u8"下载"));

  // variant_copy gives the copy its own value, so clearing the source leaves the copy readable.
  VARIANT copy;
  variant_copy(copy, variant);
  variant_clear(variant);
  EXPECT_EQ(variant.vt(), VT_EMPTY);
  EXPECT_EQ(variant_text(variant), "");
  EXPECT_EQ(variant_text(copy), gbk_literal(u8"下载"));

  // Each VARIANT kind converts the way the automation side formats it: booleans as 0 and -1,
  // numbers in decimal, and an empty string to empty text.
  const struct {
    VARIANT value;
    Text expected;
  } texts[] = {{VARIANT::from_bool(false), "0"},
               {VARIANT::from_bool(true), "-1"},
               {VARIANT::from_int32(-12), "-12"},
               {VARIANT::from_double(2.25), "2.25"},
               {VARIANT::from_string(u""), ""}};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(variant_text(texts[i].value), texts[i].expected);
  }
}

// The recoding sequence the response capture runs over the stream component.
Text recode_through_stream(const Bytes& body, const Text& charset) {
  AutomationRef stream;
  VARIANT buffer;
  // The marker never equals an expected page, so a failed create shows up as an ordinary mismatch.
  if (!automation_create(stream, "Adodb.Stream")) return "<no stream>";
  variant_assign(buffer, body);
  // The results of these sets and calls are ignored, so a refused charset or an unopened stream
  // shows only in the text that ReadText returns.
  automation_set(stream, "Type", 1);
  automation_set(stream, "Mode", 3);
  automation_call(stream, "Open");
  automation_call(stream, "Write", buffer);
  // The position goes back to 0 after the write and before Type changes, so the read starts at the
  // first byte written.
  automation_set(stream, "Position", 0);
  automation_set(stream, "Type", 2);
  automation_set(stream, "Charset", charset);
  Text page = automation_call_text(stream, "ReadText");
  // Close, release and clear run in this order on every path past the create, so the fixture
  // counts no object left behind.
  automation_call(stream, "Close");
  automation_release(stream);
  variant_clear(buffer);
  return page;
}

TEST_F(InitializedAutomationTest, StreamRecodesAPageIntoText) {
  const Bytes utf8_page{0xEF, 0xBB, 0xBF, '<',  'p',  '>',  0xE4, 0xB8, 0x8B,
                        0xE8, 0xBD, 0xBD, 0xF0, 0x9F, 0x98, 0x80, 0,    'x'};
  // The byte-order mark goes, the emoji becomes four GB18030 bytes, and the text ends
  // before the zero byte, as a Text never holds one.
  EXPECT_EQ(recode_through_stream(utf8_page, "UTF-8"),
            Text("<p>") + gbk_literal(u8"下载") + "\x94\x39\xFC\x36");
  EXPECT_EQ(recode_through_stream({'a', 0xFF}, "utf-8"), Text("a") + "\x84\x31\xA4\x37")
      << "an undecodable byte arrives as U+FFFD";
  EXPECT_EQ(recode_through_stream({'a', 0}, "x-unknown"), "a")
      << "an unknown charset leaves the stream reading UTF-16";
}

TEST_F(InitializedAutomationTest, LongPagesRecodeWhole) {
  // Long enough to be converted in many pieces, with four-byte characters (a surrogate pair
  // each in UTF-16) at every offset, so that some fall across the pieces' boundaries; in
  // the second half, long runs of ASCII (as markup has) between them.
  Bytes utf8_page;
  Text expected;
  const std::string markup(70, 'm');
  for (int line = 0; line < 40000; ++line) {
    utf8_page.insert(utf8_page.end(), {0xE4, 0xB8, 0x8B, 'a', 0xF0, 0x9F, 0x98, 0x80});
    // The expected text is built alongside the page: the three-byte character becomes its GBK
    // bytes, and the emoji becomes the same four GB18030 bytes as in the shorter test.
    expected += gbk_literal(u8"下") + "a\x94\x39\xFC\x36";
    if (line % 7 == 0) {
      utf8_page.push_back('b');
      expected += 'b';
    }
    if (line >= 20000 && line % 5 == 0) {
      utf8_page.insert(utf8_page.end(), markup.begin(), markup.end());
      expected += markup;
    }
  }
  utf8_page.push_back(0xFF);  // undecodable, at the very end
  expected += "\x84\x31\xA4\x37";
  EXPECT_EQ(recode_through_stream(utf8_page, "utf-8"), expected);
}

// Texts from the automation side end at their first zero unit and read as the converter
// reads them, wherever runs of ASCII long enough to bypass it start and end, and wherever a
// zero unit falls among them.
TEST(AutomationTextTest, RunsOfAsciiAndZeroUnitsAnywhereGiveTheConvertedText) {
  // checked guards the loop itself: the final EXPECT_GT fails if the bounds ever stop producing
  // cases.
  int checked = 0;
  for (std::size_t lead = 0; lead < 5; ++lead) {
    // Run lengths cluster at 63, 64 and 65 and reach 130, so each run ends on either side of those
    // lengths.
    for (const std::size_t run :
         {std::size_t{3}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{130}}) {
      // The step grows with zero_at (1 up to 7, then 2, then 3 and on), so zeros fall densely near
      // the start and more sparsely later, reaching just past the supplementary character.
      for (std::size_t zero_at = 0; zero_at <= lead + run + 2; zero_at += 1 + zero_at / 8) {
        std::u16string units(lead, u'\u4e0b');
        units += std::u16string(run, u'm') + u"\U0001F600" + std::u16string(run, u'n');
        if (zero_at < units.size()) units[zero_at] = u'\0';
        // find gives npos when there is no zero, and substr then keeps every unit.
        const std::u16string_view text = std::u16string_view(units).substr(0, units.find(u'\0'));
        // from_automation_string gets the whole buffer, zero included, and must stop at the first
        // zero just as the expected text does.
        EXPECT_EQ(from_automation_string(units), encode_code_page(text, CP_ACP))
            << "lead " << lead << ", run " << run << ", zero at " << zero_at;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
