/*
 * Wraps the "VBScript.RegExp" automation component: `create` configures it, runs Execute over the
 * subject and keeps the resulting match collection, along with the subject both as an automation
 * value and as its original bytes. The reading methods go through `match`, which turns a 1-based
 * number into the collection's 0-based Item index. Positions go through `byte_offset`, which maps
 * the component's UTF-16 offsets back to byte offsets in the original Text. Each constructor calls
 * CoInitialize and the destructor calls CoUninitialize once.
 */
#include "regex/regex_object.h"

#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "regex/automation_text.h"
#include "text/quote_placeholder.h"

namespace {

// The 0-based index of a number counted from 1; numbers below 1 give an index that every
// collection refuses.
std::int32_t index_of(std::int32_t number) {
  // Example: 1 gives 0 and 3 gives 2, while 0 or -5 give -1.
  return number >= 1 ? number - 1 : -1;
}

// Counts arrive as doubles, and the cast drops any fraction toward zero, so 2.0 gives 2.
std::int32_t truncated(double number) {
  return static_cast<std::int32_t>(number);
}

}  // namespace

RegexObject::RegexObject() {
  CoInitialize(nullptr);
}

RegexObject::RegexObject(const RegexObject& other) {
  // The component and the collection are shared with the source rather than made again, so both
  // objects read the same matches.
  automation_copy(component, other.component);
  automation_copy(matches, other.matches);
  variant_copy(subject, other.subject);
  // The copy keeps the same bytes as its subject, so its `byte_offset` maps against the same text.
  subject_bytes = other.subject_bytes;
  CoInitialize(nullptr);
}

RegexObject::~RegexObject() {
  automation_release(component);
  automation_release(matches);
  variant_clear(subject);
  // Comes last, after the references and the subject have been given back.
  CoUninitialize();
}

bool RegexObject::create(const Text& pattern, const Text& subject,
                         std::optional<bool> case_sensitive, std::optional<bool> multiline,
                         std::optional<bool> global, std::optional<bool> quote_placeholder) {
  // With case_sensitive absent, value_or gives false, so IgnoreCase is written as true.
  const bool ignore_case = !case_sensitive.value_or(false);
  // Releases any earlier component and collection so that a second `create` replaces them.
  automation_release(component);
  automation_release(matches);
  automation_create(component, "VBScript.RegExp");
  automation_set(component, "IgnoreCase", ignore_case);
  automation_set(component, "Multiline", multiline.value_or(true));
  automation_set(component, "Singleline", true);
  automation_set(component, "Global", global.value_or(true));
  automation_set(component, "Pattern",
                 quote_placeholder.value_or(false) ? with_quotes(pattern) : pattern);
  // The automation subject is what Execute and Replace read; `subject_bytes` is what offsets are
  // mapped into.
  variant_assign(this->subject, subject);
  subject_bytes = subject;
  matches = automation_call_object(component, "Execute", this->subject);
  // A collection holding zero matches still counts as success.
  return !automation_is_empty(matches);
}

Text RegexObject::get_pattern() const {
  if (automation_is_empty(component)) return {};
  return automation_get_text(component, "Pattern");
}

Text RegexObject::replace_matches(const std::optional<Text>& replacement) const {
  VARIANT replacement_value;
  // An absent replacement becomes an empty text, so Replace deletes every match.
  variant_assign(replacement_value, replacement.value_or(Text()));
  Text replaced = automation_call_text(component, "Replace", subject, replacement_value);
  // The temporary holds its own string and is cleared once Replace has returned.
  variant_clear(replacement_value);
  return replaced;
}

std::int32_t RegexObject::match_count() const {
  return truncated(automation_get_number(matches, "Count"));
}

Text RegexObject::match_text(std::int32_t match_no, std::int32_t* position) const {
  const AutomationRef found = match(match_no);
  Text text = variant_text(automation_get(found, "Value"));
  // FirstIndex is counted in UTF-16 units of the subject, so it is converted to bytes.
  if (position != nullptr) *position = byte_offset(automation_get(found, "FirstIndex"));
  return text;
}

Text RegexObject::submatch_text(std::int32_t match_no, std::int32_t submatch_no,
                                std::int32_t* position) const {
  const AutomationRef groups = automation_get_object(match(match_no), "SubMatches");
  // Item is 0-based, so group 1 is Item 0.
  Text text = variant_text(automation_get(groups, "Item", index_of(submatch_no)));
  if (position != nullptr) {
    *position = byte_offset(automation_get(groups, "FirstIndex", index_of(submatch_no)));
  }
  return text;
}

std::int32_t RegexObject::submatch_count() const {
  // Only the first match's groups are counted.
  const AutomationRef groups = automation_get_object(match(1), "SubMatches");
  return truncated(automation_get_number(groups, "Count"));
}

AutomationRef RegexObject::match(std::int32_t match_no) const {
  return automation_get_object(matches, "Item", index_of(match_no));
}

std::int32_t RegexObject::byte_offset(const VARIANT& units) const {
  VARIANT number;
  // An empty value, such as a FirstIndex the component does not have, or one that does not convert
  // to a 32-bit integer, gives -1.
  if (units.vt() == VT_EMPTY || FAILED(VariantChangeType(&number, &units, 0, VT_I4))) return -1;
  // This is null while the subject is not a string, as with the initial integer 0 before any
  // `create`.
  const std::u16string* subject_units = subject.as_string();
  const std::int32_t offset = *number.as_int32();
  // An offset equal to the subject's length is allowed: it names the end of the text.
  if (subject_units == nullptr || offset < 0 ||
      static_cast<std::size_t>(offset) > subject_units->size()) {
    return -1;
  }
  // Example: for a subject made of a character that GB18030 writes in two bytes followed by "a",
  // the offset 1 of "a" maps to byte 2.
  return text_offset_of_units(subject_bytes, static_cast<std::size_t>(offset));
}
