#include "platform/com/regexp_search.h"

#include <algorithm>
#include <type_traits>

#include "platform/codepage/utf16_units.h"

static_assert(std::is_same_v<PCRE2_SIZE, std::size_t>, "offsets are stored as size_t");
static_assert(sizeof(PCRE2_UCHAR) == sizeof(char16_t), "subjects are UTF-16");

namespace {

PCRE2_SPTR pcre2_units(std::u16string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.data());
}

// Where the search resumes after an empty match at `position`: one unit on, or two over a
// surrogate pair, which the compiled pattern reads as one character. A CR LF line end counts
// as two, so that `^` and `$` find the place between them.
std::size_t next_search_start(const std::u16string& subject, std::size_t position) {
  if (position + 1 < subject.size() && is_high_surrogate(subject[position]) &&
      is_low_surrogate(subject[position + 1])) {
    return position + 2;
  }
  return position + 1;
}

// The callouts of quantified groups (regexp_dialect.h). Non-zero fails the path at the
// callout: another alternative of the counters, or the group's other ways, and else ending
// the loop before the iteration.
int run_iteration_callout(pcre2_callout_block* block, void* data) {
  const auto& callouts = *static_cast<const std::vector<IterationCallout>*>(data);
  const auto callout = std::lower_bound(callouts.begin(), callouts.end(), block->pattern_position,
                                        [](const IterationCallout& entry, std::size_t position) {
                                          return entry.pattern_position < position;
                                        });
  if (callout == callouts.end() || callout->pattern_position != block->pattern_position) {
    return 0;
  }
  // Entries from capture_top on are not set on this path, whatever they hold.
  const auto start_of = [&](std::uint32_t group) {
    return group < block->capture_top ? block->offset_vector[2 * group] : PCRE2_UNSET;
  };
  const auto counts = [&](std::uint32_t counter) {
    const PCRE2_SIZE start = start_of(callout->first_counter + counter);
    return start != PCRE2_UNSET && start >= start_of(callout->loop_group);
  };
  const std::uint32_t minimum = callout->minimum;
  if (callout->kind == IterationCallout::Kind::count) {
    const std::uint32_t counter = callout->counter;
    const bool after_previous = counter == 0 || counts(counter - 1);
    const bool taken = counter < minimum && counts(counter);
    return after_previous && !taken ? 0 : 1;
  }
  if (start_of(callout->iteration_group) != block->current_position) return 0;
  const bool past_minimum = minimum == 0 || counts(minimum);
  return past_minimum ? 1 : 0;
}

// Clears the groups of match `match` that an earlier iteration of their quantified group
// captured.
void clear_earlier_iterations(MatchResults& results, std::size_t match,
                              const std::vector<IterationCaptures>& iteration_captures,
                              const PCRE2_SIZE* ovector) {
  const std::size_t match_offset = match * (results.group_count + 1) * 2;
  for (const IterationCaptures& captures : iteration_captures) {
    const PCRE2_SIZE last_iteration_start = ovector[2 * captures.iteration_group];
    if (last_iteration_start == PCRE2_UNSET) continue;
    for (std::size_t group = captures.first_group; group < captures.end_group; ++group) {
      std::size_t* offsets = &results.offsets[match_offset + (group + 1) * 2];
      if (offsets[0] != unset_offset && offsets[0] < last_iteration_start) {
        offsets[0] = unset_offset;
        offsets[1] = unset_offset;
      }
    }
  }
}

void append_range(std::u16string& out, const std::u16string& subject, std::size_t start,
                  std::size_t end) {
  if (start != unset_offset && end != unset_offset && start <= end) {
    out.append(subject, start, end - start);
  }
}

bool is_digit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}

// Appends `replacement` for match `match`, with its $ references resolved. A two-digit
// reference is taken when that group exists, else a one-digit one; a reference to a group
// that does not exist stays as written.
void expand_replacement(std::u16string& out, const MatchResults& results, std::size_t match,
                        std::u16string_view replacement) {
  const std::u16string& subject = results.subject;
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char16_t unit = replacement[i];
    if (unit != u'$' || i + 1 == replacement.size()) {
      out.push_back(unit);
      continue;
    }
    const char16_t code = replacement[i + 1];
    if (code == u'$') {
      out.push_back(u'$');
      ++i;
    } else if (code == u'&') {
      append_range(out, subject, results.start(match, 0), results.end(match, 0));
      ++i;
    } else if (code == u'`') {
      append_range(out, subject, 0, results.start(match, 0));
      ++i;
    } else if (code == u'\'') {
      append_range(out, subject, results.end(match, 0), subject.size());
      ++i;
    } else if (is_digit(code)) {
      std::uint32_t group = code - u'0';
      std::size_t used = 1;
      if (i + 2 < replacement.size() && is_digit(replacement[i + 2])) {
        const std::uint32_t two_digits = group * 10 + (replacement[i + 2] - u'0');
        if (two_digits >= 1 && two_digits <= results.group_count) {
          group = two_digits;
          used = 2;
        }
      }
      if (group >= 1 && group <= results.group_count) {
        append_range(out, subject, results.start(match, group), results.end(match, group));
        i += used;
      } else {
        out.push_back(u'$');
      }
    } else {
      out.push_back(u'$');
    }
  }
}

}  // namespace

CompiledPattern::CompiledPattern(TranslatedPattern translated, Pcre2Code code,
                                 Pcre2MatchData match_data, Pcre2MatchContext match_context)
    : translated_(std::move(translated)),
      code_(std::move(code)),
      match_data_(std::move(match_data)),
      match_context_(std::move(match_context)) {}

std::unique_ptr<CompiledPattern> CompiledPattern::compile(std::u16string_view pattern,
                                                          const RegexpOptions& options) {
  std::optional<TranslatedPattern> translated = translate_pattern(pattern, options.multiline);
  if (!translated) return nullptr;

  // Without PCRE2_UCP, \w \d \s and \b stay ASCII-only. Invalid UTF-16 in a subject is
  // matched around rather than rejected.
  std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | dialect_compile_options();
  if (options.ignore_case) flags |= PCRE2_CASELESS;

  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  Pcre2Code code(pcre2_compile(pcre2_units(translated->pattern), translated->pattern.size(),
                               flags, &error_code, &error_offset, nullptr));
  if (!code) return nullptr;

  // Where the JIT is unavailable (PCRE2_ERROR_JIT_BADOPTION) or runs out of memory, the
  // interpreter runs the same compiled pattern, so a JIT failure is not an error.
  const int jit_result = pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  (void)jit_result;

  Pcre2MatchData match_data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!match_data) return nullptr;
  Pcre2MatchContext match_context;
  if (!translated->iteration_callouts.empty()) {
    match_context.reset(pcre2_match_context_create(nullptr));
    if (!match_context) return nullptr;
  }
  auto compiled = std::unique_ptr<CompiledPattern>(new CompiledPattern(
      std::move(*translated), std::move(code), std::move(match_data), std::move(match_context)));
  // The callout reads its table where the compiled pattern keeps it, which never moves.
  if (compiled->match_context_) {
    pcre2_set_callout(compiled->match_context_.get(), run_iteration_callout,
                      &compiled->translated_.iteration_callouts);
  }
  return compiled;
}

bool find_matches(CompiledPattern& pattern, std::u16string subject, bool global,
                  MatchResults& results) {
  results.subject = std::move(subject);
  results.group_count = pattern.group_count();
  results.offsets.clear();
  const std::u16string& text = results.subject;
  const std::vector<std::uint32_t>& group_numbers = pattern.translated_.group_numbers;

  std::size_t start = 0;
  while (start <= text.size()) {
    const int result = pcre2_match(pattern.code_.get(), pcre2_units(text), text.size(), start, 0,
                                   pattern.match_data_.get(), pattern.match_context_.get());
    if (result == PCRE2_ERROR_NOMATCH) break;
    if (result < 0) return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(pattern.match_data_.get());
    const auto add_group = [&](std::uint32_t number) {
      const bool took_part = ovector[2 * number] != PCRE2_UNSET;
      results.offsets.push_back(took_part ? ovector[2 * number] : unset_offset);
      results.offsets.push_back(took_part ? ovector[2 * number + 1] : unset_offset);
    };
    add_group(0);
    for (const std::uint32_t number : group_numbers) add_group(number);
    clear_earlier_iterations(results, results.match_count() - 1,
                             pattern.translated_.iteration_captures, ovector);
    if (!global) break;
    start = ovector[0] == ovector[1] ? next_search_start(text, ovector[1]) : ovector[1];
  }
  return true;
}

std::u16string replace_matches_in(const MatchResults& results, std::u16string_view replacement) {
  std::u16string out;
  std::size_t copied = 0;
  for (std::size_t match = 0; match < results.match_count(); ++match) {
    append_range(out, results.subject, copied, results.start(match, 0));
    expand_replacement(out, results, match, replacement);
    copied = results.end(match, 0);
  }
  append_range(out, results.subject, copied, results.subject.size());
  return out;
}
