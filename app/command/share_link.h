#pragma once
// The link the download command sends, read from what the user pasted into the edit box.
#include "text/types.h"

// A text that, with the blanks around it removed, begins with "http://" or "https://" (in
// any case) is sent as it stands, blanks included. Otherwise, when the text is a share
// message with an address somewhere inside it, that first address is sent: it runs up to the
// first blank, quote, angle bracket or character outside printable ASCII. A text holding no
// address is sent unchanged, so the fetch fails as for any unusable link.
Text share_link_to_send(const Text& edit_box_text);
