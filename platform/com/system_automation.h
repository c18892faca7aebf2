#pragma once
// The system's automation runtime (Windows: ole32 and oleaut32), reached apart from the
// system headers: their IDispatch, VARIANT and CoInitialize have the names of this runtime's
// own types and functions, so the two cannot meet in one file. Results are HRESULT values.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace system_automation {

// An IDispatch of the system.
using Object = void*;
using ClassId = std::array<std::uint8_t, 16>;

// An automation value as it crosses: the kinds the runtime's VARIANT holds.
struct Value {
  enum class Kind { empty, boolean, int32, real, string, object, bytes };
  Kind kind = Kind::empty;
  bool boolean = false;
  std::int32_t int32 = 0;
  double real = 0;
  std::u16string string;
  // In an argument a borrowed reference; in a result one reference the caller takes over.
  Object object = nullptr;
  std::vector<std::uint8_t> bytes;
};

std::int32_t initialize();
void uninitialize();
std::int32_t ole_initialize();
void ole_uninitialize();

std::int32_t class_id_from_prog_id(const std::u16string& prog_id, ClassId& clsid);
// A new instance's IDispatch, holding one reference.
std::int32_t create_instance(const ClassId& clsid, Object& object);

std::uint32_t add_ref(Object object);
std::uint32_t release(Object object);

std::int32_t member_id(Object object, const std::u16string& name, std::int32_t& id);
// Calls the member with the arguments in the order the caller wrote them (for a property
// write the new value is the last one). `result` may be null; on failure it is left empty.
std::int32_t invoke(Object object, std::int32_t id, std::uint16_t flags,
                    std::span<const Value> arguments, Value* result);

}  // namespace system_automation
