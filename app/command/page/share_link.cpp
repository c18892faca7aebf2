#include "app/command/page/share_link.h"

#include <algorithm>
#include <string_view>

#include "text/character_walk.h"

namespace {

constexpr std::string_view address_starts[] = {"http://", "https://"};

bool is_blank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\v' ||
         byte == '\f';
}

// Where an address stops: a blank, a quote, an angle bracket, or any byte that is not
// printable ASCII (the lead byte of a double-byte character among them).
bool ends_address(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value <= 0x20 || value >= 0x7F || byte == '"' || byte == '\'' || byte == '<' ||
         byte == '>';
}

// The first position from `from` on, at a character boundary, where an address starts;
// npos for none.
std::size_t first_address(std::string_view text, std::size_t from = 0) {
  std::size_t first = character_walk::not_found;
  for (const std::string_view start : address_starts) {
    first = std::min(first, character_walk::find_at_boundary(text, from, start, true));
  }
  return first;
}

// The address that starts at `start`: up to the first byte that ends it.
Text address_at(std::string_view text, std::size_t start) {
  const auto begin = text.begin() + static_cast<std::ptrdiff_t>(start);
  return Text(begin, std::find_if(begin, text.end(), ends_address));
}

}  // namespace

Text share_link_to_send(const Text& edit_box_text) {
  const std::string_view text = edit_box_text;
  const std::size_t start = first_address(text);
  const auto content = std::ranges::find_if_not(text, is_blank) - text.begin();
  // A link pasted on its own goes out untrimmed, as typed.
  if (start == character_walk::not_found || static_cast<std::ptrdiff_t>(start) == content) {
    return edit_box_text;
  }
  return address_at(text, start);
}

Text first_share_address(const Text& text) {
  const std::size_t start = first_address(text);
  return start == character_walk::not_found ? Text() : address_at(text, start);
}

std::vector<Text> share_addresses(const Text& text) {
  std::vector<Text> addresses;
  for (std::size_t start = first_address(text); start != character_walk::not_found;
       start = first_address(text, start + addresses.back().size())) {
    addresses.push_back(address_at(text, start));
  }
  return addresses;
}

Text share_addresses_line(const Text& text) {
  Text line;
  for (const Text& address : share_addresses(text)) {
    if (!line.empty()) line += ' ';
    line += address;
  }
  return line;
}
