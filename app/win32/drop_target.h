#pragma once
// Share links dropped on a window, through OLE drag and drop: text dragged over the window
// (CF_UNICODETEXT, which browsers give for a link and editors for a selection) that holds a
// web address may be dropped, and the window is handed that address.
#include <windows.h>

#include <functional>

#include "text/types.h"

// While it lives, `window` (and the controls on it) takes such drops. The thread must have
// initialised OLE.
class LinkDropRegistration {
 public:
  // `accepting` says whether the window takes a drop at the moment; `dropped` is handed the
  // address in a dropped text (see first_share_address).
  LinkDropRegistration(HWND window, std::function<bool()> accepting,
                       std::function<void(const Text& link)> dropped);
  ~LinkDropRegistration();
  LinkDropRegistration(const LinkDropRegistration&) = delete;
  LinkDropRegistration& operator=(const LinkDropRegistration&) = delete;

 private:
  HWND window_;
  bool registered_;
};
