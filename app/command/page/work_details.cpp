#include "app/command/page/work_details.h"

#include <optional>
#include <string_view>

#include "platform/base/ascii_text.h"
#include "platform/codepage/utf16_units.h"
#include "text/text_encoding.h"
#include "text/text_ops.h"

namespace {

constexpr char16_t replacement_character = u'\uFFFD';

// Walks JSON text, as much of it as reading members of one object needs. The page is
// decoded to UTF-16 first: in the page's own code page a character's second byte can be a
// backslash.
class JsonReader {
 public:
  explicit JsonReader(std::u16string_view json, std::size_t position)
      : json_(json), position_(position) {}

  bool at(char16_t unit) {
    skip_blanks();
    return position_ < json_.size() && json_[position_] == unit;
  }
  bool take(char16_t unit) {
    if (!at(unit)) return false;
    ++position_;
    return true;
  }

  // Reads a string at the position; its decoded units go to `decoded` when given.
  bool read_string(std::u16string* decoded) {
    if (!take(u'"')) return false;
    std::u16string units;
    while (position_ < json_.size()) {
      const char16_t unit = json_[position_++];
      if (unit == u'"') {
        if (decoded) *decoded = without_lone_surrogates(units);
        return true;
      }
      if (unit != u'\\') {
        units += unit;
      } else if (!read_escape(units)) {
        return false;
      }
    }
    return false;
  }

  // Passes over one value of any kind.
  bool skip_value() {
    if (at(u'"')) return read_string(nullptr);
    if (!at(u'{') && !at(u'[')) {
      constexpr std::u16string_view value_end = u",}] \t\r\n";
      while (position_ < json_.size() && value_end.find(json_[position_]) == value_end.npos) {
        ++position_;
      }
      return true;
    }
    int depth = 0;
    while (position_ < json_.size()) {
      if (at(u'"')) {
        if (!read_string(nullptr)) return false;
        continue;
      }
      const char16_t unit = json_[position_++];
      if (unit == u'{' || unit == u'[') ++depth;
      if ((unit == u'}' || unit == u']') && --depth == 0) return true;
    }
    return false;
  }

 private:
  void skip_blanks() {
    while (position_ < json_.size() && (json_[position_] == u' ' || json_[position_] == u'\t' ||
                                        json_[position_] == u'\r' || json_[position_] == u'\n')) {
      ++position_;
    }
  }

  bool read_escape(std::u16string& units) {
    if (position_ >= json_.size()) return false;
    const char16_t escaped = json_[position_++];
    switch (escaped) {
      case u'b': units += u'\b'; return true;
      case u'f': units += u'\f'; return true;
      case u'n': units += u'\n'; return true;
      case u'r': units += u'\r'; return true;
      case u't': units += u'\t'; return true;
      case u'u': return read_code_unit(units);
      default: units += escaped; return true;  // \" \\ \/
    }
  }

  bool read_code_unit(std::u16string& units) {
    if (json_.size() - position_ < 4) return false;
    char16_t unit = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const std::optional<unsigned> value = hex_digit_value(json_[position_++]);
      if (!value) return false;
      unit = static_cast<char16_t>(unit * 16 + *value);
    }
    units += unit;
    return true;
  }

  // A surrogate that is not half of a pair cannot be written as UTF-8.
  static std::u16string without_lone_surrogates(std::u16string units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (is_high_surrogate(units[i]) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
        ++i;
      } else if (is_high_surrogate(units[i]) || is_low_surrogate(units[i])) {
        units[i] = replacement_character;
      }
    }
    return units;
  }

  std::u16string_view json_;
  std::size_t position_;
};

}  // namespace

WorkDetails work_details(const Text& share_page) {
  WorkDetails details;
  const std::int32_t data = find_text(share_page, "window.__DATA__");
  if (data == -1) return details;
  // The object ends inside its script: an HTML script's text cannot hold "</script", so only
  // that much of the page is decoded (without one, the rest of the page).
  const std::int32_t script_end = find_text(share_page, "</script", data, true);
  const std::size_t from = static_cast<std::size_t>(data - 1);
  const std::size_t length =
      script_end == -1 ? Text::npos : static_cast<std::size_t>(script_end - data);
  const std::u16string json = text_to_wide(share_page.substr(from, length));
  for (std::size_t found = json.find(u"\"detail\""); found != std::u16string::npos;
       found = json.find(u"\"detail\"", found + 1)) {
    JsonReader reader(json, found);
    std::u16string key;
    if (!reader.read_string(&key) || !reader.take(u':') || !reader.take(u'{')) continue;
    while (!reader.at(u'}') && reader.read_string(&key) && reader.take(u':')) {
      std::u16string value;
      if (reader.at(u'"') && (key == u"nick" || key == u"cover")) {
        if (!reader.read_string(&value)) break;
        (key == u"nick" ? details.singer : details.cover_address) = wide_to_utf8(value);
      } else if (!reader.skip_value()) {
        break;
      }
      if (!reader.take(u',')) break;
    }
    return details;
  }
  return details;
}
