#include "text/text_between.h"

#include "text/quote_placeholder.h"
#include "text/text_ops.h"

// Returns the text after the first opening marker found at or after start, up to the next closing
// marker. Both markers have their placeholders turned into quotes first, and the result is empty
// when either marker is missing.
Text text_between(const Text& text, const Text& start_marker, const Text& end_marker,
                  std::optional<std::int32_t> start, bool ignore_case) {
  const Text opening = with_quotes(start_marker);
  const Text closing = with_quotes(end_marker);
  std::int32_t after_opening = find_text(text, opening, start, ignore_case);
  if (after_opening != -1) after_opening += text_length(opening);
  const std::int32_t before_closing = find_text(text, closing, after_opening, ignore_case);
  if (after_opening == -1 || before_closing == -1) return {};
  // For example, with "a[bc]d", "[" and "]": the opening marker is found at 2, so after_opening is
  // 3; the closing marker is found at 5, so the result is text_mid(3, 2), which is "bc".
  return text_mid(text, after_opening, before_closing - after_opening);
}
