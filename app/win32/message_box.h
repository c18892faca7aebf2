#pragma once
// Shows `text` (one or two lines) in a task-modal box captioned "信息：" with one OK button
// and no icon, owned by no window; returns when it is closed.
#include "text/types.h"

void message_box(const Text& text);
