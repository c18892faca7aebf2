/*
 * Presents an object of the system's automation runtime as this runtime's IDispatch.
 * SystemDispatch forwards name lookups and calls to system_automation. Each argument VARIANT is
 * turned into a Value by to_value, and the answer comes back through from_value. An object result
 * is wrapped in a new SystemDispatch that takes over its reference. An object argument crosses
 * only as the system object inside such a wrapper.
 */
#include "platform/com/system_dispatch.h"

#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/com/variant.h"

namespace {

using system_automation::Value;

class SystemDispatch final : public DispatchObject {
 public:
  // The wrapper takes over one reference, which the destructor gives back.
  explicit SystemDispatch(system_automation::Object object) : object_(object) {}
  ~SystemDispatch() override { system_automation::release(object_); }

  system_automation::Object system_object() const { return object_; }

  HRESULT GetIDsOfNames(std::u16string_view name, DISPID* member) override {
    if (member == nullptr) return E_POINTER;
    return system_automation::member_id(object_, std::u16string(name), *member);
  }

  HRESULT Invoke(DISPID member, WORD flags, DispatchArguments arguments,
                 VARIANT* result) override;

 protected:
  // There is no member table of its own: names and calls reach the system object through the two
  // overrides.
  std::span<const DispatchMember> members() const override { return {}; }

 private:
  system_automation::Object object_;
};

// An argument as it crosses; an object crosses only when it is one of the system's.
HRESULT to_value(const VARIANT& variant, Value& value) {
  // An empty argument matches none of these and crosses as an empty Value with S_OK.
  if (const bool* boolean = variant.as_bool()) {
    value.kind = Value::Kind::boolean;
    value.boolean = *boolean;
  } else if (const std::int32_t* int32 = variant.as_int32()) {
    value.kind = Value::Kind::int32;
    value.int32 = *int32;
  } else if (const double* real = variant.as_double()) {
    value.kind = Value::Kind::real;
    value.real = *real;
  } else if (const std::u16string* string = variant.as_string()) {
    value.kind = Value::Kind::string;
    value.string = *string;
  } else if (const std::vector<std::uint8_t>* bytes = variant.as_bytes()) {
    value.kind = Value::Kind::bytes;
    value.bytes = *bytes;
  } else if (IDispatch* object = variant.as_object()) {
    // Any other object, such as one this runtime made itself, cannot be handed to the system.
    const auto* system = dynamic_cast<const SystemDispatch*>(object);
    if (system == nullptr) return DISP_E_TYPEMISMATCH;
    value.kind = Value::Kind::object;
    // The reference is borrowed: the wrapper in the argument keeps the system object alive through
    // the call, and to_system adds the reference the system VARIANT needs.
    value.object = system->system_object();
  }
  return S_OK;
}

VARIANT from_value(Value value) {
  switch (value.kind) {
    case Value::Kind::empty:
      return VARIANT();
    case Value::Kind::boolean:
      return VARIANT::from_bool(value.boolean);
    case Value::Kind::int32:
      return VARIANT::from_int32(value.int32);
    case Value::Kind::real:
      return VARIANT::from_double(value.real);
    case Value::Kind::string:
      return VARIANT::from_string(std::move(value.string));
    case Value::Kind::object:
      // The Value's reference passes to the new wrapper, which gives it back when its last own
      // reference goes.
      return VARIANT::from_object(wrap_system_object(value.object));
    case Value::Kind::bytes:
      return VARIANT::from_bytes(std::move(value.bytes));
  }
  return VARIANT();
}

HRESULT SystemDispatch::Invoke(DISPID member, WORD flags, DispatchArguments arguments,
                               VARIANT* result) {
  std::vector<Value> values(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A null argument pointer stops the call before anything crosses.
    if (arguments[i] == nullptr) return E_POINTER;
    if (HRESULT status = to_value(*arguments[i], values[i]); FAILED(status)) return status;
  }
  Value answer;
  const HRESULT status = system_automation::invoke(object_, member, flags, values,
                                                   result != nullptr ? &answer : nullptr);
  // The result is written even on failure; the answer is then empty, so the caller gets an empty
  // VARIANT.
  if (result != nullptr) *result = from_value(std::move(answer));
  return status;
}

}  // namespace

ComPtr<IDispatch> wrap_system_object(system_automation::Object object) {
  // Returning no wrapper for null keeps release from ever being called on a null object.
  if (object == nullptr) return {};
  return make_dispatch<SystemDispatch>(object);
}
