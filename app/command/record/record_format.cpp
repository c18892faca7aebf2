/*
 * Turns the saved-songs text into a SongRecord and back. parse_record splits the text at line
 * feeds, requires the header first and passes each later line to parse_line. parse_line cuts the
 * line into exactly five tab-separated fields, unescapes the link and the path and parses the
 * three numbers. Any failure rejects the whole text. record_text writes the header, then one
 * escaped line per entry in the map's key order.
 */
#include "app/command/record/record_format.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

namespace {

constexpr std::string_view header = "songsaver saved songs 1";
constexpr std::size_t fields_per_line = 5;

// Escaping the backslash itself keeps this reversible: a value holding a backslash followed by t
// is written as two backslashes and t, and unescaped reads it back as backslash, t.
void append_escaped(std::string& text, std::string_view value) {
  for (const char c : value) {
    switch (c) {
      case '\t':
        text += "\\t";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\\':
        text += "\\\\";
        break;
      default:
        text += c;
    }
  }
}

// The value written as `field`; none for a backslash not followed by t, n, r or another
// backslash.
std::optional<std::string> unescaped(std::string_view field) {
  std::string value;
  value.reserve(field.size());
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] != '\\') {
      value += field[at];
      continue;
    }
    // A backslash that is the field's last character has nothing to escape, so the field is
    // rejected.
    if (++at == field.size()) return std::nullopt;
    switch (field[at]) {
      case 't':
        value += '\t';
        break;
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case '\\':
        value += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return value;
}

// The whole field as a decimal number: digits, a minus sign first where T is signed.
template <typename T>
std::optional<T> number(std::string_view field) {
  T value{};
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value);
  // from_chars accepts a leading part of the text, so stop must reach the end: "12x" is rejected.
  // A plus sign or leading space is rejected too, and a value out of T's range gives an error.
  if (field.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// One entry's line, without its line feed; none when it is not of the format.
std::optional<std::pair<std::string, SavedSong>> parse_line(std::string_view line) {
  std::array<std::string_view, fields_per_line> fields;
  // Each of the first four fields must end at a tab and the fifth must contain none, so a line
  // with four or six fields fails. "a\tb\t1\t2\t3" gives the fields a, b, 1, 2, 3.
  for (std::size_t index = 0; index < fields_per_line; ++index) {
    const std::size_t tab = line.find('\t');
    const bool last = index + 1 == fields_per_line;
    if ((tab == std::string_view::npos) != last) return std::nullopt;
    fields[index] = line.substr(0, tab);
    if (!last) line.remove_prefix(tab + 1);
  }
  std::optional<std::string> link = unescaped(fields[0]);
  std::optional<std::string> path = unescaped(fields[1]);
  const auto size = number<std::uint64_t>(fields[2]);
  const auto modified = number<std::int64_t>(fields[3]);
  const auto saved_at = number<std::int64_t>(fields[4]);
  // The numbers may be zero (and the times negative), but an empty link or path is refused even
  // though it unescapes without error.
  if (!link || link->empty() || !path || path->empty() || !size || !modified || !saved_at) {
    return std::nullopt;
  }
  return std::pair(std::move(*link),
                   SavedSong{std::move(*path), FileState{*size, *modified}, *saved_at});
}

}  // namespace

std::optional<SongRecord> parse_record(std::string_view text) {
  SongRecord songs;
  bool header_read = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its line feed makes the whole text fail, not just that line.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!header_read) {
      if (line != header) return std::nullopt;
      header_read = true;
      continue;
    }
    auto entry = parse_line(line);
    if (!entry) return std::nullopt;
    songs.insert_or_assign(std::move(entry->first), std::move(entry->second));
  }
  // Empty text never reaches the header, so it counts as damaged, not as an empty record.
  if (!header_read) return std::nullopt;
  return songs;
}

std::string record_text(const SongRecord& songs) {
  // An empty record is just the header line, which parse_record reads back as an empty map.
  std::string text(header);
  text += '\n';
  for (const auto& [link, song] : songs) {
    append_escaped(text, link);
    text += '\t';
    append_escaped(text, song.path);
    // to_string writes a negative time with a leading minus, which number<std::int64_t> accepts.
    text += '\t' + std::to_string(song.file.size) + '\t' + std::to_string(song.file.modified) +
            '\t' + std::to_string(song.saved_at) + '\n';
  }
  return text;
}
