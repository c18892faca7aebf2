// The guard over one initialisation, the same over the runtime of either platform.
#include "platform/com/com_init.h"

ComInitialization::ComInitialization(Kind kind)
    : kind_(kind),
      initialised_((kind == Kind::ole ? OleInitialize(nullptr) : CoInitialize(nullptr)) >= 0) {}

ComInitialization::~ComInitialization() {
  if (!initialised_) return;
  if (kind_ == Kind::ole) {
    OleUninitialize();
  } else {
    CoUninitialize();
  }
}
