/*
 * Keeps one process-wide table that maps programmatic identifiers to factories and gives each
 * registration a CLSID from a counter. The table is built on first use, and its constructor
 * registers the two built-in components. CLSIDFromProgID searches the newest entries first,
 * ignoring ASCII case. CoCreateInstance looks up the factory by CLSID and calls it.
 * ScopedClassRegistration adds an entry when it is made and removes it by CLSID when destroyed, so
 * an earlier class under the same identifier is found again. Each table operation holds the
 * table's mutex.
 */
#include "platform/com/registry.h"

#include <mutex>
#include <vector>

#include "platform/base/ascii_text.h"
#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "platform/com/regexp_component.h"
#include "platform/com/stream_component.h"

namespace {

struct RegisteredClass {
  std::u16string prog_id;
  CLSID clsid;
  ClassFactory factory;
};

class ClassTable {
 public:
  ClassTable() {
    add(u"VBScript.RegExp", create_regexp_component);
    add(u"Adodb.Stream", create_stream_component);
  }

  CLSID add(std::u16string prog_id, ClassFactory factory) {
    std::lock_guard lock(mutex_);
    // Pre-increment, so the first CLSID is 1 and the default CLSID value 0 never names a class.
    const CLSID clsid{++last_clsid_};
    classes_.push_back({std::move(prog_id), clsid, std::move(factory)});
    return clsid;
  }

  void remove(CLSID clsid) {
    std::lock_guard lock(mutex_);
    // Removes only this CLSID's entry; other registrations under the same identifier stay.
    std::erase_if(classes_, [&](const RegisteredClass& entry) { return entry.clsid == clsid; });
  }

  bool find(std::u16string_view prog_id, CLSID& clsid) {
    std::lock_guard lock(mutex_);
    // The latest registration wins, so a test class can stand in for a component.
    for (auto entry = classes_.rbegin(); entry != classes_.rend(); ++entry) {
      if (ascii_equal_ignoring_case(entry->prog_id, prog_id)) {
        clsid = entry->clsid;
        return true;
      }
    }
    return false;
  }

  bool factory(CLSID clsid, ClassFactory& factory) {
    std::lock_guard lock(mutex_);
    for (const RegisteredClass& entry : classes_) {
      if (entry.clsid == clsid) {
        // Copied out so the factory can be called after the lock is released.
        factory = entry.factory;
        return true;
      }
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::uint32_t last_clsid_ = 0;
  std::vector<RegisteredClass> classes_;
};

ClassTable& class_table() {
  // A function-local static: it is built once, on first use, so the built-in classes are present
  // before any lookup.
  static ClassTable table;
  return table;
}

}  // namespace

HRESULT CLSIDFromProgID(std::u16string_view prog_id, CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  return class_table().find(prog_id, *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(const CLSID& clsid, ComPtr<IDispatch>* object) {
  if (object == nullptr) return E_POINTER;
  // Cleared first, so that every failure leaves *object null.
  object->reset();
  // Checked before the lookup, so a thread that has not initialised the runtime gets
  // CO_E_NOTINITIALIZED even for an unknown class.
  if (com_initialization_count() == 0) return CO_E_NOTINITIALIZED;
  ClassFactory factory;
  if (!class_table().factory(clsid, factory)) return REGDB_E_CLASSNOTREG;
  // The factory runs outside the table's lock, so it may itself create objects.
  *object = factory();
  return *object ? S_OK : E_FAIL;
}

ScopedClassRegistration::ScopedClassRegistration(std::u16string prog_id, ClassFactory factory)
    : clsid_(class_table().add(std::move(prog_id), std::move(factory))) {}

ScopedClassRegistration::~ScopedClassRegistration() {
  class_table().remove(clsid_);
}
