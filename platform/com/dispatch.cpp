/*
 * Implements the base of every automation object: a process-wide atomic tally of live objects, a
 * per-object reference count starting at one, and case-blind name lookup over each subclass's
 * member table.
 */
#include "platform/com/dispatch.h"

#include <atomic>

#include "platform/base/ascii_text.h"
#include "platform/com/hresult.h"

namespace {
// Every DispatchObject constructor adds one and its destructor takes one, so objects of any
// subclass are counted.
std::atomic<std::int64_t> live_objects{0};
}  // namespace

std::int64_t live_object_count() {
  return live_objects.load();
}

DispatchObject::DispatchObject() {
  ++live_objects;
}

DispatchObject::~DispatchObject() {
  --live_objects;
}

ULONG DispatchObject::AddRef() {
  return ++references_;
}

ULONG DispatchObject::Release() {
  // The new count is kept in a local because the object, and references_ with it, is gone after
  // delete.
  const ULONG remaining = --references_;
  if (remaining == 0) delete this;
  return remaining;
}

HRESULT DispatchObject::GetIDsOfNames(std::u16string_view name, DISPID* member) {
  if (member == nullptr) return E_POINTER;
  for (const DispatchMember& candidate : members()) {
    if (ascii_equal_ignoring_case(candidate.name, name)) {
      *member = candidate.id;
      return S_OK;
    }
  }
  *member = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}
