/*
 * Bundles the four optional switches so one table row can carry them; run passes them to create in
 * its parameter order, and nullopt leaves each to create's default.
 */
#pragma once
// RegexObject::create's optional switches as one value, for tables of cases.
#include <optional>

#include "regex/regex_object.h"

struct Switches {
  std::optional<bool> case_sensitive = std::nullopt;
  std::optional<bool> multiline = std::nullopt;
  std::optional<bool> global = std::nullopt;
  std::optional<bool> quote_placeholder = std::nullopt;
};

inline bool run(RegexObject& regex, const Text& pattern, const Text& subject, const Switches& s) {
  return regex.create(pattern, subject, s.case_sensitive, s.multiline, s.global,
                      s.quote_placeholder);
}
