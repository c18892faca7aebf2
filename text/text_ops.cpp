/*
 * Gives double-byte Text its string operations, with 1-based positions, -1 for "not found", and
 * optional start and count arguments that fall back to the whole text. Searches go through
 * character_walk::find_at_boundary, so no match begins on a character's second byte. Space and
 * character sizes come from character_walk, so a truncated lead byte at the end is dropped by the
 * walks that reach it. Lengths and slices count bytes, not characters.
 */
#include "text/text_ops.h"

#include <algorithm>
#include <cstddef>

#include "platform/base/ascii_text.h"
#include "text/character_walk.h"

using character_walk::find_at_boundary;
using character_walk::is_boundary;
using character_walk::not_found;

namespace {

// The byte offset a walk starts at: a left-out start, or one of 1 or less, is the first byte.
std::size_t start_offset(std::optional<std::int32_t> start) {
  // For example, a start of 0 or -3 gives offset 0, and a start of 5 gives offset 4.
  if (!start || *start <= 1) return 0;
  return static_cast<std::size_t>(*start) - 1;
}

// A left-out or negative limit means no limit.
std::optional<std::int32_t> limit_of(std::optional<std::int32_t> count) {
  // A count of 0 is kept as 0, which replace_text treats as "replace nothing".
  if (count && *count < 0) return std::nullopt;
  return count;
}

// The character at `position` as one number: a single byte, or lead and second byte
// together (a truncated character has a zero second byte).
unsigned comparison_unit(const Text& text, std::size_t position, bool case_sensitive) {
  const auto byte = static_cast<unsigned char>(text[position]);
  if (!character_walk::is_lead_byte(text[position])) {
    return case_sensitive ? byte : ascii_lower(byte);
  }
  // For a lead byte, the shift makes a value above 0xFF, so a double-byte character sorts after
  // every single byte.
  const unsigned second =
      position + 1 < text.size() ? static_cast<unsigned char>(text[position + 1]) : 0;
  return byte << 8 | second;
}

}  // namespace

std::int32_t text_length(const Text& text) {
  return static_cast<std::int32_t>(text.size());
}

Text text_left(const Text& text, std::int32_t n) {
  if (n <= 0) return {};
  // substr clamps an n past the end, so text_left("abc", 10) is "abc".
  return text.substr(0, static_cast<std::size_t>(n));
}

Text text_right(const Text& text, std::int32_t n) {
  if (n <= 0) return {};
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return text.substr(text.size() - count);
}

Text text_mid(const Text& text, std::int32_t start, std::int32_t n) {
  // A start past the last byte gives the empty text, and an n that runs past the end is clamped:
  // text_mid("abc", 2, 10) is "bc".
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || n <= 0) return {};
  return text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(n));
}

std::int32_t find_text(const Text& text, const Text& needle, std::optional<std::int32_t> start,
                       bool ignore_case) {
  const std::size_t offset = start_offset(start);
  // A start past the end gives -1 even for an empty needle, and so does any search in the empty
  // text.
  if (offset >= text.size()) return -1;
  // An empty needle is found at the first byte, wherever the search starts.
  if (needle.empty()) return 1;
  const std::size_t found = find_at_boundary(text, offset, needle, ignore_case);
  return found == not_found ? -1 : static_cast<std::int32_t>(found + 1);
}

Text replace_text(const Text& text, const Text& target, const std::optional<Text>& replacement,
                  std::optional<std::int32_t> start, std::optional<std::int32_t> count,
                  bool case_sensitive) {
  const std::size_t offset = start_offset(start);
  const std::optional<std::int32_t> limit = limit_of(count);
  // The text comes back unchanged for an empty text or target, a start past the end, or a count of
  // 0.
  if (text.empty() || target.empty() || offset >= text.size() || limit == 0) return text;

  // Bytes before the start offset are copied as they are and never searched.
  Text result(text, 0, offset);
  result.reserve(text.size());
  std::size_t position = offset;
  std::int32_t replaced = 0;
  for (;;) {
    const std::size_t found = find_at_boundary(text, position, target, !case_sensitive);
    if (found == not_found) break;
    result.append(text, position, found - position);
    // A left-out replacement deletes each match.
    if (replacement) result.append(*replacement);
    // The search resumes after the whole match, so matches never overlap: replacing "aa" in "aaa"
    // changes only the first two bytes.
    position = found + target.size();
    if (limit && ++replaced == *limit) {
      result.append(text, position);
      return result;
    }
  }
  // A one-byte target walks up to the last byte; a lead byte there is a truncated character,
  // which the walk drops. Longer targets stop the walk before it gets there.
  std::size_t end = text.size();
  // The final lead byte is dropped only if it stands on a character boundary, not as the second
  // byte of a pair.
  if (target.size() == 1 && position < end && character_walk::is_lead_byte(text.back()) &&
      is_boundary(text, position, end - 1)) {
    --end;
  }
  result.append(text, position, end - position);
  return result;
}

TextArray split_text(const Text& text, const Text& delimiter, std::optional<std::int32_t> maximum) {
  // A negative maximum is raised to 0, which gives no members at all.
  const std::optional<std::int32_t> limit =
      maximum ? std::optional<std::int32_t>(std::max(*maximum, 0)) : std::nullopt;
  TextArray members;
  if (text.empty() || limit == 0) return members;
  if (delimiter.empty()) return {text};

  std::size_t position = 0;
  for (;;) {
    const std::size_t found = find_at_boundary(text, position, delimiter, false);
    if (found == not_found) break;
    // Adjacent delimiters give empty members, but a trailing delimiter adds no empty member at the
    // end: "a,,b," splits into "a", "", "b".
    members.emplace_back(text, position, found - position);
    position = found + delimiter.size();
    // Reaching the maximum returns without the rest: "a,b,c" with a maximum of 2 gives "a", "b",
    // and "c" is lost.
    if (limit && members.size() == static_cast<std::size_t>(*limit)) return members;
  }
  if (position < text.size()) members.emplace_back(text, position);
  return members;
}

Text trim_text(const Text& text) {
  std::size_t first = 0;
  while (first < text.size()) {
    // space_size can cover a multi-byte space, so first advances by its size rather than by one
    // byte.
    const std::size_t space = character_walk::space_size(text, first);
    if (space == 0) break;
    first += space;
  }
  std::size_t end = text.size();
  // Holds where the current run of spaces began; any other character resets it, so only a run that
  // reaches the end is cut.
  std::size_t trailing_spaces = not_found;
  for (std::size_t position = first; position < text.size();) {
    const std::size_t space = character_walk::space_size(text, position);
    if (space > 0) {
      if (trailing_spaces == not_found) trailing_spaces = position;
      position += space;
      continue;
    }
    const std::size_t size = character_walk::character_size(text, position);
    if (size == 0) {
      // A truncated character is cut off; the spaces before it stay.
      end = position;
      trailing_spaces = not_found;
      break;
    }
    trailing_spaces = not_found;
    position += size;
  }
  if (trailing_spaces != not_found) end = trailing_spaces;
  return text.substr(first, end - first);
}

Text remove_spaces(const Text& text) {
  Text result;
  result.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t space = character_walk::space_size(text, position);
    if (space > 0) {
      position += space;
      continue;
    }
    const std::size_t size = character_walk::character_size(text, position);
    if (size == 0) break;  // a truncated character at the end is dropped
    result.append(text, position, size);
    position += size;
  }
  return result;
}

std::int32_t compare_text(const Text& first, const Text& second, bool case_sensitive) {
  std::size_t a = 0;
  std::size_t b = 0;
  while (a < first.size() && b < second.size()) {
    const unsigned unit_a = comparison_unit(first, a, case_sensitive);
    const unsigned unit_b = comparison_unit(second, b, case_sensitive);
    if (unit_a != unit_b) return unit_a < unit_b ? -1 : 1;
    // A lead byte steps over its pair. A truncated lead at the end steps past the size, which ends
    // the loop.
    a += character_walk::is_lead_byte(first[a]) ? 2 : 1;
    b += character_walk::is_lead_byte(second[b]) ? 2 : 1;
  }
  const bool first_left = a < first.size();
  const bool second_left = b < second.size();
  // The texts are equal only when both run out together; otherwise the one with characters left
  // sorts after, so "ab" against "abc" gives -1.
  if (first_left == second_left) return 0;
  return first_left ? 1 : -1;
}
