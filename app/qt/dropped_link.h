#pragma once
// The share link in what is dragged over the window.
#include "text/types.h"

class QMimeData;

// The address in the dragged text (a share link or a share message, see
// first_share_address), or else in its first URL; empty when it holds none. A text of
// several share links or messages gives all their addresses, separated by blanks.
Text dropped_link(const QMimeData& data);
