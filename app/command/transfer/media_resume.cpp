#include "app/command/transfer/media_resume.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/base/ascii_text.h"

namespace {

constexpr long partial_content = 206;

// A Content-Range of bytes: "bytes FIRST-LAST/LENGTH".
struct ByteRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t length = 0;
};

// Takes a decimal number off the front of `text`.
std::optional<std::int64_t> take_number(std::string_view& text) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return number;
}

bool take_char(std::string_view& text, char wanted) {
  if (text.empty() || text.front() != wanted) return false;
  text.remove_prefix(1);
  return true;
}

// A range with a known whole length; a range of another unit, an unknown length ("*") or an
// unsatisfied range ("*/LENGTH") gives nothing.
std::optional<ByteRange> parse_content_range(std::string_view text) {
  constexpr std::string_view unit = "bytes ";
  if (!ascii_starts_with_ignoring_case(text, unit)) return std::nullopt;
  text.remove_prefix(unit.size());
  const auto first = take_number(text);
  if (!first || !take_char(text, '-')) return std::nullopt;
  const auto last = take_number(text);
  if (!last || !take_char(text, '/')) return std::nullopt;
  const auto length = take_number(text);
  if (!length || !text.empty()) return std::nullopt;
  const ByteRange range{*first, *last, *length};
  if (range.first > range.last || range.last >= range.length) return std::nullopt;
  return range;
}

bool is_entity_tag(std::string_view validator) {
  return !validator.empty() && validator.front() == '"';
}

}  // namespace

std::string resume_validator(const MediaHead& head) {
  // A weak tag ("W/...") names a version only roughly, too loosely to join two parts of it.
  if (is_entity_tag(head.etag)) return head.etag;
  return head.last_modified;
}

bool continues_body(const MediaHead& head, std::int64_t first_byte, const std::string& validator,
                    std::int64_t whole_length) {
  if (head.status != partial_content || validator.empty()) return false;
  const std::string& same_kind = is_entity_tag(validator) ? head.etag : head.last_modified;
  if (same_kind != validator) return false;
  const auto range = parse_content_range(head.content_range);
  return range && range->first == first_byte && range->last == range->length - 1 &&
         (whole_length < 0 || range->length == whole_length) &&
         (head.content_length < 0 || head.content_length == range->last - range->first + 1);
}
