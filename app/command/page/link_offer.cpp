/*
 * Remembers which share addresses a window has saved, so that the clipboard offer skips them.
 */
#include "app/command/page/link_offer.h"

#include <utility>

#include "app/command/page/share_link.h"

Text ClipboardLinkOffer::link_to_offer(const Text& clipboard_text) const {
  Text link = first_share_address(clipboard_text);
  // No empty link is ever stored, so a text without an address returns its empty link here.
  if (saved_links_.contains(link)) return {};
  return link;
}

void ClipboardLinkOffer::remember_saved(const Text& edit_box_text) {
  Text link = first_share_address(edit_box_text);
  if (!link.empty()) saved_links_.insert(std::move(link));
}
