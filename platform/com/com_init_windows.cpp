// The system's initialisation of the automation runtime, counted per thread as on Linux so
// that tests can see every initialisation given back.
#include "platform/com/com_init.h"

#include "platform/com/hresult.h"
#include "platform/com/system_automation.h"

namespace {
thread_local int initialization_count = 0;

HRESULT counted(HRESULT status) {
  if (SUCCEEDED(status)) ++initialization_count;
  return status;
}
}  // namespace

HRESULT CoInitialize(void* reserved) {
  if (reserved != nullptr) return E_INVALIDARG;
  return counted(system_automation::initialize());
}

void CoUninitialize() {
  if (initialization_count == 0) return;
  --initialization_count;
  system_automation::uninitialize();
}

HRESULT OleInitialize(void* reserved) {
  if (reserved != nullptr) return E_INVALIDARG;
  return counted(system_automation::ole_initialize());
}

void OleUninitialize() {
  if (initialization_count == 0) return;
  --initialization_count;
  system_automation::ole_uninitialize();
}

int com_initialization_count() {
  return initialization_count;
}
