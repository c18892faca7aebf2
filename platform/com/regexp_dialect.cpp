#include "platform/com/regexp_dialect.h"

#include <algorithm>

#include "platform/codepage/utf16_units.h"
#include "platform/com/pcre2_handles.h"

namespace {

bool is_digit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}
bool is_octal_digit(char16_t unit) {
  return unit >= u'0' && unit <= u'7';
}
bool is_hex_digit(char16_t unit) {
  return is_digit(unit) || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}
bool is_ascii_letter(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}
// \d \D \s \S \w \W: the escapes that stand for a set of characters.
bool is_class_escape_letter(char16_t unit) {
  return std::u16string_view(u"dDsSwW").find(unit) != std::u16string_view::npos;
}

// One piece of the pattern: the unit range [begin, end) and what it is.
struct Token {
  enum class Kind {
    character,
    escape,
    character_class,
    group_open,
    group_close,
    alternation,
    quantifier,
    line_start,
    line_end,
    any_character,
  };
  enum class Group { capturing, non_capturing, lookahead };

  Kind kind;
  std::size_t begin;
  std::size_t end;
  Group group = Group::capturing;  // group_open
  std::uint32_t minimum = 0;       // quantifier
  std::size_t partner = 0;         // group_open: its group_close; group_close: its group_open
};
using Kind = Token::Kind;

// The length of a quantifier `{n}`, `{n,}` or `{n,m}` starting at `at`, 0 when the brace
// starts none (it is then a plain character); `minimum` receives n.
std::size_t braced_quantifier_length(std::u16string_view pattern, std::size_t at,
                                     std::uint32_t& minimum) {
  std::size_t i = at + 1;
  const std::size_t digits_start = i;
  std::uint32_t value = 0;
  while (i < pattern.size() && is_digit(pattern[i])) {
    if (value < 100000) value = value * 10 + (pattern[i] - u'0');
    ++i;
  }
  if (i == digits_start) return 0;
  if (i < pattern.size() && pattern[i] == u',') {
    ++i;
    while (i < pattern.size() && is_digit(pattern[i])) ++i;
  }
  if (i >= pattern.size() || pattern[i] != u'}') return 0;
  minimum = value;
  return i + 1 - at;
}

// The length of the quantifier at `at` (lazy `?` included), 0 when none stands there.
std::size_t quantifier_length(std::u16string_view pattern, std::size_t at,
                              std::uint32_t& minimum) {
  if (at >= pattern.size()) return 0;
  std::size_t length = 0;
  switch (pattern[at]) {
    case u'*':
    case u'?':
      minimum = 0;
      length = 1;
      break;
    case u'+':
      minimum = 1;
      length = 1;
      break;
    case u'{':
      length = braced_quantifier_length(pattern, at, minimum);
      break;
    default:
      return 0;
  }
  if (length != 0 && at + length < pattern.size() && pattern[at + length] == u'?') ++length;
  return length;
}

// The length of the escape at `at` (its backslash included).
std::size_t escape_length(std::u16string_view pattern, std::size_t at) {
  const std::size_t rest = pattern.size() - at - 1;
  const char16_t letter = pattern[at + 1];
  const auto hex_digits_follow = [&](std::size_t count) {
    if (rest < count + 1) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!is_hex_digit(pattern[at + 2 + i])) return false;
    }
    return true;
  };
  if (letter == u'c' && rest >= 2 && is_ascii_letter(pattern[at + 2])) return 3;
  if (letter == u'x' && hex_digits_follow(2)) return 4;
  if (letter == u'u' && hex_digits_follow(4)) return 6;
  if (is_digit(letter)) {
    std::size_t length = 2;
    while (length < 4 && at + length < pattern.size() && is_digit(pattern[at + length])) ++length;
    return length;
  }
  if (is_high_surrogate(letter) && rest >= 2 && is_low_surrogate(pattern[at + 2])) return 3;
  return 2;
}

// The length of the character class at `at`, its brackets included; 0 when it is not closed.
std::size_t class_length(std::u16string_view pattern, std::size_t at) {
  for (std::size_t i = at + 1; i < pattern.size(); ++i) {
    if (pattern[i] == u'\\') {
      ++i;
    } else if (pattern[i] == u']') {
      return i + 1 - at;
    }
  }
  return 0;
}

bool is_quantifiable(const std::vector<Token>& tokens, std::u16string_view pattern) {
  if (tokens.empty()) return false;
  const Token& last = tokens.back();
  switch (last.kind) {
    case Kind::character:
    case Kind::character_class:
    case Kind::group_close:
    case Kind::any_character:
      return true;
    case Kind::escape:
      // \b and \B are assertions.
      return pattern[last.begin + 1] != u'b' && pattern[last.begin + 1] != u'B';
    default:
      return false;
  }
}

// Splits the pattern into tokens and pairs its parentheses; nullopt for a pattern the dialect
// refuses.
std::optional<std::vector<Token>> tokenize(std::u16string_view pattern) {
  std::vector<Token> tokens;
  std::vector<std::size_t> open_groups;
  std::size_t at = 0;
  while (at < pattern.size()) {
    const char16_t unit = pattern[at];
    Token token{Kind::character, at, at + 1};
    std::uint32_t minimum = 0;
    if (const std::size_t length = quantifier_length(pattern, at, minimum); length != 0) {
      // A quantifier needs something to repeat; one straight after another is PCRE2's
      // possessive form or a doubled quantifier.
      if (!is_quantifiable(tokens, pattern)) return std::nullopt;
      token = {Kind::quantifier, at, at + length};
      token.minimum = minimum;
      std::uint32_t ignored = 0;
      if (quantifier_length(pattern, token.end, ignored) != 0) return std::nullopt;
    } else if (unit == u'\\') {
      if (at + 1 == pattern.size()) return std::nullopt;
      token = {Kind::escape, at, at + escape_length(pattern, at)};
    } else if (unit == u'[') {
      const std::size_t length = class_length(pattern, at);
      if (length == 0) return std::nullopt;
      token = {Kind::character_class, at, at + length};
    } else if (unit == u'(') {
      token = {Kind::group_open, at, at + 1};
      if (at + 1 < pattern.size() && pattern[at + 1] == u'*') return std::nullopt;
      if (at + 1 < pattern.size() && pattern[at + 1] == u'?') {
        const char16_t kind = at + 2 < pattern.size() ? pattern[at + 2] : u'\0';
        if (kind == u':') {
          token.group = Token::Group::non_capturing;
        } else if (kind == u'=' || kind == u'!') {
          token.group = Token::Group::lookahead;
        } else {
          return std::nullopt;
        }
        token.end = at + 3;
      }
      open_groups.push_back(tokens.size());
    } else if (unit == u')') {
      if (open_groups.empty()) return std::nullopt;
      token = {Kind::group_close, at, at + 1};
      token.partner = open_groups.back();
      tokens[open_groups.back()].partner = tokens.size();
      open_groups.pop_back();
    } else if (unit == u'|') {
      token.kind = Kind::alternation;
    } else if (unit == u'^') {
      token.kind = Kind::line_start;
    } else if (unit == u'$') {
      token.kind = Kind::line_end;
    } else if (unit == u'.') {
      token.kind = Kind::any_character;
    } else if (is_high_surrogate(unit) && at + 1 < pattern.size() &&
               is_low_surrogate(pattern[at + 1])) {
      token.end = at + 2;
    }
    tokens.push_back(token);
    at = token.end;
  }
  if (!open_groups.empty()) return std::nullopt;
  return tokens;
}

// Above this minimum a quantified group's iterations are not counted, since each iteration
// would try that many counters: its empty iterations are then taken as PCRE2 takes them.
constexpr std::uint32_t most_counted_minimum = 100;

void append_hex_escape(std::u16string& out, std::uint32_t value) {
  constexpr char16_t digits[] = u"0123456789ABCDEF";
  out += u"\\x";
  out += digits[(value >> 4) & 0xF];
  out += digits[value & 0xF];
}

class Translator {
 public:
  Translator(std::u16string_view pattern, const std::vector<Token>& tokens, bool multiline)
      : pattern_(pattern), tokens_(tokens), multiline_(multiline) {}

  TranslatedPattern translate() {
    number_groups();
    for (std::size_t index = 0; index < tokens_.size(); ++index) emit(index);
    return std::move(result_);
  }

 private:
  // The empty groups of a quantified group (IterationCallout); 0 for those it does not have.
  struct Loop {
    std::uint32_t loop_group = 0;
    std::uint32_t iteration_group = 0;
    std::uint32_t first_counter = 0;
    std::uint32_t minimum = 0;
    bool checked = false;  // its iterations can match empty and are checked
  };

  // The quantifier after the group that opens at `index`; null when the group is not
  // quantified or is a lookahead (which PCRE2 takes at most once).
  const Token* group_quantifier(std::size_t index) const {
    const Token& open = tokens_[index];
    if (open.group == Token::Group::lookahead) return nullptr;
    const std::size_t after = open.partner + 1;
    if (after == tokens_.size() || tokens_[after].kind != Kind::quantifier) return nullptr;
    return &tokens_[after];
  }

  bool is_quantified(std::size_t index) const {
    return index + 1 < tokens_.size() && tokens_[index + 1].kind == Kind::quantifier;
  }

  // Whether the group that opens at `open` can match the empty string. A digit escape counts
  // as a back reference, which can.
  bool can_match_empty(std::size_t open) const {
    const Token& group = tokens_[open];
    if (group.group == Token::Group::lookahead) return true;
    bool some_alternative = false;
    bool alternative = true;
    std::size_t index = open + 1;
    while (index < group.partner) {
      const Token& token = tokens_[index];
      if (token.kind == Kind::alternation) {
        some_alternative = some_alternative || alternative;
        alternative = true;
        ++index;
        continue;
      }
      bool item = item_can_match_empty(index);
      index = token.kind == Kind::group_open ? token.partner + 1 : index + 1;
      if (index < group.partner && tokens_[index].kind == Kind::quantifier) {
        item = item || tokens_[index].minimum == 0;
        ++index;
      }
      alternative = alternative && item;
    }
    return some_alternative || alternative;
  }

  bool item_can_match_empty(std::size_t index) const {
    const Token& token = tokens_[index];
    switch (token.kind) {
      case Kind::group_open:
        return can_match_empty(index);
      case Kind::escape: {
        const char16_t letter = pattern_[token.begin + 1];
        return letter == u'b' || letter == u'B' || is_digit(letter);
      }
      case Kind::line_start:
      case Kind::line_end:
        return true;
      default:
        return false;
    }
  }

  std::size_t capturing_groups_inside(std::size_t open) const {
    std::size_t count = 0;
    for (std::size_t index = open + 1; index < tokens_[open].partner; ++index) {
      if (tokens_[index].kind == Kind::group_open &&
          tokens_[index].group == Token::Group::capturing) {
        ++count;
      }
    }
    return count;
  }

  // Gives every group its PCRE2 number: the empty groups a quantified group needs come before
  // it, in the order `emit` writes them.
  void number_groups() {
    std::uint32_t next = 1;
    loops_.assign(tokens_.size(), Loop{});
    for (std::size_t index = 0; index < tokens_.size(); ++index) {
      const Token& open = tokens_[index];
      if (open.kind != Kind::group_open) continue;
      const bool capturing = open.group == Token::Group::capturing;
      if (const Token* quantifier = group_quantifier(index)) {
        Loop& loop = loops_[index];
        loop.minimum = quantifier->minimum;
        loop.checked = loop.minimum <= most_counted_minimum && can_match_empty(index);
        const std::size_t inner_captures = capturing_groups_inside(index);
        const bool counted = loop.checked && loop.minimum > 0;
        if (counted) loop.loop_group = next++;
        if (loop.checked || inner_captures != 0) loop.iteration_group = next++;
        if (counted) {
          loop.first_counter = next;
          next += loop.minimum + 1;
        }
        if (inner_captures != 0) {
          const std::size_t first = result_.group_numbers.size() + (capturing ? 1 : 0);
          result_.iteration_captures.push_back(
              {loop.iteration_group, first, first + inner_captures});
        }
      }
      if (capturing) result_.group_numbers.push_back(next++);
    }
  }

  void add_callout(IterationCallout::Kind kind, const Loop& loop, std::uint32_t counter) {
    std::u16string& out = result_.pattern;
    out += u"(?C)";
    result_.iteration_callouts.push_back({out.size(), kind, loop.iteration_group, loop.loop_group,
                                          loop.first_counter, loop.minimum, counter});
  }

  // One alternative per counter; the callouts let through only the one for this iteration.
  void emit_counters(const Loop& loop) {
    std::u16string& out = result_.pattern;
    out += u"(?:";
    for (std::uint32_t counter = 0; counter <= loop.minimum; ++counter) {
      if (counter != 0) out += u'|';
      add_callout(IterationCallout::Kind::count, loop, counter);
      out += u"()";
    }
    out += u')';
  }

  void emit(std::size_t index) {
    const Token& token = tokens_[index];
    const std::u16string_view text = pattern_.substr(token.begin, token.end - token.begin);
    std::u16string& out = result_.pattern;
    switch (token.kind) {
      case Kind::character:
        // Braces that make no quantifier and a lone closing bracket are plain characters.
        if (text == u"{" || text == u"}" || text == u"]") out += u'\\';
        out += text;
        break;
      case Kind::escape:
        emit_escape(text, false, is_quantified(index));
        break;
      case Kind::character_class:
        emit_class(text);
        break;
      case Kind::group_open: {
        const Loop& loop = loops_[index];
        if (loop.loop_group != 0) out += u"()";
        if (loop.iteration_group != 0) out += u"(?:()";
        if (loop.loop_group != 0) emit_counters(loop);
        out += text;
        break;
      }
      case Kind::group_close: {
        out += text;
        const Loop& loop = loops_[token.partner];
        if (loop.checked) add_callout(IterationCallout::Kind::check, loop, 0);
        if (loop.iteration_group != 0) out += u')';
        break;
      }
      case Kind::line_start:
        out += multiline_ ? u"(?<![^\\n\\r])" : u"^";
        break;
      case Kind::line_end:
        out += multiline_ ? u"(?![^\\n\\r])" : u"$";
        break;
      case Kind::any_character:
        out += u"[^\\n]";
        break;
      case Kind::alternation:
      case Kind::quantifier:
        out += text;
        break;
    }
  }

  // `text` is a whole escape token: a backslash and what follows it; `quantified` when a
  // quantifier follows it.
  void emit_escape(std::u16string_view text, bool in_class, bool quantified) {
    std::u16string& out = result_.pattern;
    const char16_t letter = text[1];
    if (is_digit(letter)) {
      emit_digit_escape(text.substr(1), in_class, quantified);
    } else if (letter == u'v') {
      append_hex_escape(out, 0x0B);
    } else if (letter == u'b' && in_class) {
      append_hex_escape(out, 0x08);
    } else if (letter == u'c' || letter == u'x' || letter == u'u') {
      // With its letter or hex digits the escape reads the same in PCRE2 (with ALT_BSUX);
      // without them it is the letter itself.
      if (text.size() > 2) {
        out += text;
      } else {
        out += letter;
      }
    } else if (std::u16string_view(u"dDsSwWbBfnrt").find(letter) != std::u16string_view::npos &&
               !(letter == u'B' && in_class)) {
      out += text;
    } else if (is_ascii_letter(letter)) {
      out += letter;
    } else {
      out += text;
    }
  }

  // `digits` are the one to three digits after a backslash.
  void emit_digit_escape(std::u16string_view digits, bool in_class, bool quantified) {
    std::u16string& out = result_.pattern;
    const std::size_t groups = result_.group_numbers.size();
    const std::uint32_t first = digits[0] - u'0';
    std::uint32_t group = 0;
    std::size_t used = 0;
    if (!in_class && digits.size() >= 2) {
      const std::uint32_t two = first * 10 + (digits[1] - u'0');
      if (two >= 1 && two <= groups) {
        group = two;
        used = 2;
      }
    }
    if (used == 0 && !in_class && first >= 1 && first <= groups) {
      group = first;
      used = 1;
    }
    if (group != 0) {
      // PCRE2's JIT fails a repeated back reference to a group that did not take part; in a
      // group of its own, the reference matches empty as it does unrepeated.
      const bool repeated = quantified && used == digits.size();
      if (repeated) out += u"(?:";
      append_back_reference(group);
      if (repeated) out += u')';
    }
    if (used == 0 && is_octal_digit(digits[0])) {
      const std::size_t longest = first <= 3 ? 3 : 2;
      std::uint32_t value = 0;
      while (used < digits.size() && used < longest && is_octal_digit(digits[used])) {
        value = value * 8 + (digits[used] - u'0');
        ++used;
      }
      append_hex_escape(out, value);
    }
    // \8 and \9 stand for the digit; digits the escape did not take are plain ones.
    out += digits.substr(used);
  }

  void append_back_reference(std::uint32_t group) {
    result_.pattern += u"\\g{" + number_text(result_.group_numbers[group - 1]) + u'}';
  }

  static std::u16string number_text(std::uint32_t value) {
    std::u16string text;
    do {
      text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
      value /= 10;
    } while (value != 0);
    return text;
  }

  void emit_class(std::u16string_view text) {
    std::u16string& out = result_.pattern;
    std::size_t at = 1;
    out += u'[';
    if (at < text.size() && text[at] == u'^') {
      out += u'^';
      ++at;
    }
    bool after_class_escape = false;
    const std::size_t end = text.size() - 1;  // the closing bracket
    while (at < end) {
      const char16_t unit = text[at];
      if (unit == u'\\') {
        const std::size_t length = std::min(escape_length(text, at), end - at);
        emit_escape(text.substr(at, length), true, false);
        after_class_escape = is_class_escape_letter(text[at + 1]);
        at += length;
        continue;
      }
      const bool before_class_escape =
          at + 2 < end && text[at + 1] == u'\\' && is_class_escape_letter(text[at + 2]);
      // A hyphen next to \d, \s or \w makes no range: it is a plain character.
      if (unit == u'[' || (unit == u'-' && (after_class_escape || before_class_escape))) {
        out += u'\\';
      }
      out += unit;
      after_class_escape = false;
      ++at;
    }
    out += u']';
  }

  std::u16string_view pattern_;
  const std::vector<Token>& tokens_;
  bool multiline_;
  std::vector<Loop> loops_;
  TranslatedPattern result_;
};

}  // namespace

std::optional<TranslatedPattern> translate_pattern(std::u16string_view pattern, bool multiline) {
  const std::optional<std::vector<Token>> tokens = tokenize(pattern);
  if (!tokens) return std::nullopt;
  return Translator(pattern, *tokens, multiline).translate();
}

std::uint32_t dialect_compile_options() {
  // \xHH and \uHHHH as the dialect reads them (and \x, \u without their digits as letters);
  // a back reference to a group that has not matched matches empty; `[]` matches nothing and
  // `[^]` anything; `$` without multiline only at the very end.
  return PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALLOW_EMPTY_CLASS |
         PCRE2_DOLLAR_ENDONLY;
}
