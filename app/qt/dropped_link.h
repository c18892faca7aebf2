#pragma once
// The share link in what is dragged over the window.
#include "text/types.h"

class QMimeData;

// The address in the dragged text (a share link or a share message, see
// first_share_address), or else in its first URL; empty when it holds none.
Text dropped_link(const QMimeData& data);
