// Classes are the system's registered ones, created by their programmatic identifier.
#include "platform/com/registry.h"

#include <string>

#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "platform/com/system_dispatch.h"

HRESULT CLSIDFromProgID(std::u16string_view prog_id, CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  // The identifier is copied into an owned string for the system lookup, and that lookup's status
  // is returned unchanged.
  return system_automation::class_id_from_prog_id(std::u16string(prog_id), clsid->guid);
}

HRESULT CoCreateInstance(const CLSID& clsid, ComPtr<IDispatch>* object) {
  if (object == nullptr) return E_POINTER;
  // Cleared first, so that every failure leaves *object null.
  object->reset();
  system_automation::Object created = nullptr;
  const HRESULT status = system_automation::create_instance(clsid.guid, created);
  // A failed creation passes on the system's status; only a created object is wrapped for the
  // caller.
  if (FAILED(status)) return status;
  *object = wrap_system_object(created);
  return S_OK;
}
