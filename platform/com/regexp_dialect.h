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
//   minimum is reached, and the earlier ones may be empty (checked through callouts, see
//   `IterationCallout`);
// - a group inside a quantified group holds only what the last iteration captured
//   (`IterationCaptures`);
// - a quantified back reference to a group that did not take part matches empty.
// PCRE2's own syntax is refused: look-behind, named groups, inline options, atomic groups,
// comments, conditionals, recursion, verbs, possessive quantifiers and quantifiers on nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A callout of a quantified group that can match empty. Each iteration begins with the empty
// group `iteration_group`. With a minimum m above 0, the loop begins with the empty group
// `loop_group`, and each iteration then sets one of the empty groups `first_counter` ..
// `first_counter + m`: the iteration's number, the last one standing for every iteration past
// the minimum. A group counts for this run of the loop when it is set at or after the loop's
// start, so the count lives in the match's own captures and is undone by backtracking.
struct IterationCallout {
  enum class Kind {
    count,  // lets its alternative set counter `counter` only when it is the iteration's number
    check,  // fails an iteration that matched empty when it is past the minimum
  };
  std::size_t pattern_position;  // the callout's place in the translated pattern
  Kind kind;
  std::uint32_t iteration_group;
  std::uint32_t loop_group;     // 0 when the minimum is 0
  std::uint32_t first_counter;  // unused when the minimum is 0
  std::uint32_t minimum;
  std::uint32_t counter;  // count: 0 .. minimum
};

// A quantified group with groups inside: after a match, those of them that start before the
// last iteration's start (`iteration_group`) were captured by an earlier iteration and count
// as not taking part. `first_group`, `end_group`: 0-based range in `group_numbers`.
struct IterationCaptures {
  std::uint32_t iteration_group;
  std::size_t first_group;
  std::size_t end_group;
};

struct TranslatedPattern {
  std::u16string pattern;
  // The PCRE2 group number of each group of the original pattern, in order.
  std::vector<std::uint32_t> group_numbers;
  // Ordered by `pattern_position`.
  std::vector<IterationCallout> iteration_callouts;
  std::vector<IterationCaptures> iteration_captures;
};

// nullopt when the component refuses the pattern.
std::optional<TranslatedPattern> translate_pattern(std::u16string_view pattern, bool multiline);

// The PCRE2 compile options the translated pattern is meant for (besides UTF and caseless).
std::uint32_t dialect_compile_options();
