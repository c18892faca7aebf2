#pragma once
// The link a window offers from the clipboard when it gets the focus: the share link the user
// copied, ready to download with one press of "下载歌曲", unless this window saved it already.
#include <set>

#include "text/types.h"

class ClipboardLinkOffer {
 public:
  // The link to fill the window's empty edit box with: the address in `clipboard_text`, a
  // share link or a share message with one (see first_share_address). Empty when the text
  // holds no address, or when this window has saved the song of that address.
  Text link_to_offer(const Text& clipboard_text) const;

  // Called when the window saved the song of `edit_box_text`: its address is not offered
  // again.
  void remember_saved(const Text& edit_box_text);

 private:
  std::set<Text> saved_links_;
};
