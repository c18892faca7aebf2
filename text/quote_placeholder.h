#pragma once
// Callers write a double quote inside a marker or a pattern as "#引号", so their texts need
// no escaped quotes.
#include "text/types.h"

// `text` with every "#引号" turned into a double quote.
Text with_quotes(const Text& text);
