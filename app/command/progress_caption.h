#pragma once
// The window's caption, and the caption that shows a download's progress in front of it.
#include <cstdint>
#include <optional>

#include "text/types.h"

// The caption of the resting window.
inline constexpr char window_caption[] = "by:Tolvane";

// The caption while `received` bytes of the media have arrived: the whole percentage of
// `total` when the size is known ("37% - by:Tolvane"), otherwise the MiB received with one
// decimal ("12.4 MiB - by:Tolvane"). A known total of 0 counts as unknown.
Text progress_caption(std::uint64_t received, std::optional<std::uint64_t> total);
