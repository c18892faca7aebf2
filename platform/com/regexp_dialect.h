#pragma once
// The pattern dialect of the regular-expression component (that of VBScript 5.5 and JScript)
// written out as a PCRE2 pattern, to be compiled with the options `dialect_compile_options`
// gives.
//
// What the translation settles, where PCRE2 reads the same text another way:
// - `.` matches anything but a line feed; with `multiline`, `^` and `$` match after and before
//   every CR and every LF, also between the two of a CR LF and after a final line break;
// - `\v` is a vertical tab, `\cX` a control character only for a letter X, and any other
//   escaped letter that the dialect does not know stands for itself (`\a`, `\e`, `\h`, `\K`,
//   `\Q`, `\z`, ...);
// - `\N` and `\NM` are a back reference only to a group the pattern has, anywhere in it (one
//   not yet matched matches empty); otherwise an octal escape (`\0`..`\377`), and `\8`, `\9`
//   stand for the digit;
// - `[` inside a class is a plain character (no POSIX `[:alpha:]`);
// - an iteration of a quantified group that matches empty is not taken once the group's
//   minimum is reached (checked through callouts, see `EmptyIterationCheck`).
// PCRE2's own syntax is refused: look-behind, named groups, inline options, atomic groups,
// comments, conditionals, recursion, verbs, possessive quantifiers and quantifiers on nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A callout that fails an iteration of a quantified group when the iteration matched empty:
// `iteration_group` is an empty group at the start of each iteration; with `loop_group`
// (an empty group before the first iteration; 0 for none) an empty iteration is taken where
// the loop began, since the group's minimum of one is not reached yet.
struct EmptyIterationCheck {
  std::size_t pattern_position;  // the callout's place in the translated pattern
  std::uint32_t iteration_group;
  std::uint32_t loop_group;
};

struct TranslatedPattern {
  std::u16string pattern;
  // The PCRE2 group number of each group of the original pattern, in order.
  std::vector<std::uint32_t> group_numbers;
  std::vector<EmptyIterationCheck> empty_iteration_checks;
};

// nullopt when the component refuses the pattern.
std::optional<TranslatedPattern> translate_pattern(std::u16string_view pattern, bool multiline);

// The PCRE2 compile options the translated pattern is meant for (besides UTF and caseless).
std::uint32_t dialect_compile_options();
