/*
 * Cuts a share page's title and media address out of the page and decodes them, and reads the code
 * at the start of an HTTP status text.
 */
#include "app/command/page/work_page.h"

#include <cstddef>

#include "app/command/page/html_references.h"
#include "app/command/page/json_escapes.h"
#include "text/text_between.h"
#include "text/text_encoding.h"
#include "text/text_ops.h"

std::optional<WorkPage> read_work_page(const Text& share_page) {
  if (find_text(share_page, "vkey") == -1) return std::nullopt;
  // The title is HTML, the address a JSON string: both are cut out, then decoded.
  const Text title = text_between(share_page, "class=\"play_name\">", "</");
  // Converted to UTF-8 first, because decode_json_escapes reads UTF-8.
  const std::string address =
      text_to_utf8(text_between(share_page, "playurl\":\"", "\",\"playurl_video"));
  return WorkPage{.title = decode_html_references(title),
                  .media_address = decode_json_escapes(address)};
}

long status_code(const Text& status_text) {
  // A fourth byte, when there is one, must be a space: "404 Not Found" passes, while "4040" and
  // "40" give 0.
  if (status_text.size() < 3 || (status_text.size() > 3 && status_text[3] != ' ')) return 0;
  long code = 0;
  for (std::size_t digit = 0; digit < 3; ++digit) {
    if (status_text[digit] < '0' || status_text[digit] > '9') return 0;
    // For "404" the code grows 4, then 40, then 404.
    code = code * 10 + (status_text[digit] - '0');
  }
  return code;
}
