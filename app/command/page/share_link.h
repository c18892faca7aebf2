#pragma once
// The link the download command sends, read from what the user pasted into the edit box.
#include <cstddef>
#include <vector>

#include "text/types.h"

// A text longer than this many characters that comes to the window (from the clipboard, or
// dropped on it) is no share link or share message: the window does not even read it.
constexpr std::size_t longest_share_message = 64 * 1024;

// A text that, with the blanks around it removed, begins with "http://" or "https://" (in
// any case) is sent as it stands, blanks included. Otherwise, when the text is a share
// message with an address somewhere inside it, that first address is sent: it runs up to the
// first blank, quote, angle bracket or character outside printable ASCII. A text holding no
// address is sent unchanged, so the fetch fails as for any unusable link.
Text share_link_to_send(const Text& edit_box_text);

// The first address in `text`, a share link or a share message, without what surrounds it:
// from "http://" or "https://" (in any case) up to where share_link_to_send ends an address
// inside a message. Empty when the text holds none.
Text first_share_address(const Text& text);

// Every address in `text`, in order, each as first_share_address reads it: the links of
// several share links or share messages pasted together.
std::vector<Text> share_addresses(const Text& text);

// The addresses of share_addresses separated by blanks, as a window's edit box takes a drop
// of several; a single address as first_share_address reads it; empty for none.
Text share_addresses_line(const Text& text);
