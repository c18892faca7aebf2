#pragma once
// Text crossing to and from the automation side, read as GB18030 (text/text_code_page.h)
// whatever the machine's ANSI code page, so that every character survives the trip.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/types.h"

std::u16string to_automation_string(const Text& text);
// The text up to the first zero unit (a Text holds no zero byte).
Text from_automation_string(std::u16string_view units);
// The number of bytes of `text` that to_automation_string turns into its first `units` units:
// the offset in `text` of what stands at that offset in the automation string.
std::int32_t text_offset_of_units(const Text& text, std::size_t units);
