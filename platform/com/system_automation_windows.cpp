/*
 * Carries this runtime's Value across to the system's automation calls on Windows and back.
 * Arguments are turned into system VARIANTs by to_system, reversed for IDispatch::Invoke, and
 * freed by VariantArray on every path. The result comes back through from_system, out of an
 * OwnedVariant that clears it. Objects keep COM's reference counting: an argument's object gets a
 * reference of its own for the VARIANT, which clearing gives back, and a result's object gets one
 * for the caller. Strings are copied into BSTRs and out again by length, so embedded null units
 * survive.
 */
#include "platform/com/system_automation.h"

#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <memory>
#include <vector>

namespace system_automation {
namespace {

// A system VARIANT, cleared when it goes out of scope.
class OwnedVariant {
 public:
  // VariantInit leaves it VT_EMPTY, so the destructor's VariantClear has a valid VARIANT even when
  // nothing was stored.
  OwnedVariant() { VariantInit(&variant_); }
  ~OwnedVariant() { VariantClear(&variant_); }
  // A copy would clear the same BSTR, array or reference a second time.
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;

  VARIANT* get() { return &variant_; }

 private:
  VARIANT variant_;
};

// Arguments for a call, in the order the system takes them, cleared when they go out of scope.
class VariantArray {
 public:
  // Every item starts VT_EMPTY, so when to_system fails partway the destructor clears the filled
  // items and the untouched ones alike.
  explicit VariantArray(std::size_t size) : items_(size) {
    for (VARIANT& item : items_) VariantInit(&item);
  }
  ~VariantArray() {
    for (VARIANT& item : items_) VariantClear(&item);
  }
  VariantArray(const VariantArray&) = delete;
  VariantArray& operator=(const VariantArray&) = delete;

  VARIANT& operator[](std::size_t index) { return items_[index]; }
  // No arguments give a null pointer, which Invoke gets together with a count of 0.
  VARIANT* data() { return items_.empty() ? nullptr : items_.data(); }
  UINT size() const { return static_cast<UINT>(items_.size()); }

 private:
  std::vector<VARIANT> items_;
};

struct StringRelease {
  void operator()(BSTR string) const noexcept { SysFreeString(string); }
};
using OwnedString = std::unique_ptr<OLECHAR, StringRelease>;

IDispatch* as_dispatch(Object object) {
  return static_cast<IDispatch*>(object);
}

// char16_t and OLECHAR are both 16-bit UTF-16 units on Windows, so the text is passed as it
// stands.
const OLECHAR* as_olechar(const char16_t* units) {
  return reinterpret_cast<const OLECHAR*>(units);
}

// Fills `target` (empty) with `value`; E_OUTOFMEMORY when a string or array cannot be made.
HRESULT to_system(const Value& value, VARIANT& target) {
  // On every failure below, the target is left VT_EMPTY, so clearing it afterwards frees nothing.
  switch (value.kind) {
    case Value::Kind::empty:
      return S_OK;
    case Value::Kind::boolean:
      V_VT(&target) = VT_BOOL;
      V_BOOL(&target) = value.boolean ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case Value::Kind::int32:
      V_VT(&target) = VT_I4;
      V_I4(&target) = value.int32;
      return S_OK;
    case Value::Kind::real:
      V_VT(&target) = VT_R8;
      V_R8(&target) = value.real;
      return S_OK;
    case Value::Kind::string: {
      BSTR string = SysAllocStringLen(as_olechar(value.string.data()),
                                      static_cast<UINT>(value.string.size()));
      if (string == nullptr) return E_OUTOFMEMORY;
      V_VT(&target) = VT_BSTR;
      V_BSTR(&target) = string;
      return S_OK;
    }
    case Value::Kind::object:
      // A null object stays VT_EMPTY rather than becoming a VT_DISPATCH holding null.
      if (value.object == nullptr) return S_OK;
      // The argument's reference is only borrowed, so the VARIANT takes one of its own, which
      // VariantClear gives back after the call.
      as_dispatch(value.object)->AddRef();
      V_VT(&target) = VT_DISPATCH;
      V_DISPATCH(&target) = as_dispatch(value.object);
      return S_OK;
    case Value::Kind::bytes: {
      // This makes a one-dimensional array with lower bound 0; for example, 3 bytes get indices 0
      // to 2.
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(value.bytes.size()));
      if (array == nullptr) return E_OUTOFMEMORY;
      void* data = nullptr;
      if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_OUTOFMEMORY;
      }
      // An empty vector's data() may be null, and memcpy must not be given a null pointer.
      if (!value.bytes.empty()) std::memcpy(data, value.bytes.data(), value.bytes.size());
      SafeArrayUnaccessData(array);
      V_VT(&target) = VT_ARRAY | VT_UI1;
      V_ARRAY(&target) = array;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// An array it cannot read still gives a bytes Value, just with no bytes. That covers null, more
// than one dimension, unreadable bounds and refused access. An empty array has upper = lower - 1
// and stops at upper < lower.
Value bytes_value(SAFEARRAY* array) {
  Value value;
  value.kind = Value::Kind::bytes;
  LONG lower = 0;
  LONG upper = -1;
  void* data = nullptr;
  if (array == nullptr || SafeArrayGetDim(array) != 1 ||
      FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)) || upper < lower ||
      FAILED(SafeArrayAccessData(array, &data))) {
    return value;
  }
  const auto* first = static_cast<const std::uint8_t*>(data);
  // Bounds 1 and 4 give 4 bytes. The copy is taken before SafeArrayUnaccessData gives up the data
  // pointer.
  value.bytes.assign(first, first + (upper - lower + 1));
  SafeArrayUnaccessData(array);
  return value;
}

// A system VARIANT as a Value. Integers of other widths become int32, other numbers real;
// what the runtime's VARIANT cannot hold (dates, currency, other arrays) becomes its text.
Value from_system(VARIANT& source) {
  Value value;
  // This is the shared target of the conversions below; its destructor frees a converted BSTR once
  // the text has been copied out.
  OwnedVariant converted;
  switch (V_VT(&source)) {
    case VT_EMPTY:
    case VT_NULL:
      return value;
    case VT_BOOL:
      value.kind = Value::Kind::boolean;
      value.boolean = V_BOOL(&source) != VARIANT_FALSE;
      return value;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
      // These widths all fit in an int32, so the conversion keeps the value exactly.
      if (FAILED(VariantChangeType(converted.get(), &source, 0, VT_I4))) return value;
      value.kind = Value::Kind::int32;
      value.int32 = V_I4(converted.get());
      return value;
    case VT_R4:
    case VT_R8:
    case VT_UI4:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_DECIMAL:
      // These may exceed the int32 range, so they become a double; a 64-bit value beyond 2^53
      // comes out rounded to a nearby double.
      if (FAILED(VariantChangeType(converted.get(), &source, 0, VT_R8))) return value;
      value.kind = Value::Kind::real;
      value.real = V_R8(converted.get());
      return value;
    case VT_DISPATCH:
      if (V_DISPATCH(&source) == nullptr) return value;
      value.kind = Value::Kind::object;
      value.object = V_DISPATCH(&source);
      // The answer's OwnedVariant gives back its own reference when cleared, so the Value takes a
      // new one, which the caller takes over.
      V_DISPATCH(&source)->AddRef();
      return value;
    case VT_ARRAY | VT_UI1:
      return bytes_value(V_ARRAY(&source));
    default:
      break;
  }
  // A BSTR, and every type not handled above, ends up as text. A failed conversion leaves the
  // Value empty.
  VARIANT* text = &source;
  if (V_VT(&source) != VT_BSTR) {
    if (FAILED(VariantChangeType(converted.get(), &source, 0, VT_BSTR))) return value;
    text = converted.get();
  }
  value.kind = Value::Kind::string;
  const BSTR string = V_BSTR(text);
  value.string.assign(reinterpret_cast<const char16_t*>(string), SysStringLen(string));
  return value;
}

}  // namespace

// COM set-up for the calling thread; each successful call, S_FALSE included, needs one
// uninitialize on the same thread.
std::int32_t initialize() {
  return CoInitialize(nullptr);
}

void uninitialize() {
  CoUninitialize();
}

std::int32_t ole_initialize() {
  return OleInitialize(nullptr);
}

void ole_uninitialize() {
  OleUninitialize();
}

// clsid is written only when the lookup succeeded; ClassId holds the CLSID's 16 bytes as they lie
// in memory.
std::int32_t class_id_from_prog_id(const std::u16string& prog_id, ClassId& clsid) {
  CLSID found;
  const HRESULT status = CLSIDFromProgID(as_olechar(prog_id.c_str()), &found);
  if (SUCCEEDED(status)) std::memcpy(clsid.data(), &found, sizeof found);
  return status;
}

std::int32_t create_instance(const ClassId& clsid, Object& object) {
  CLSID id;
  std::memcpy(&id, clsid.data(), sizeof id);
  void* created = nullptr;
  // The server may run in-process or in its own process. IDispatch is asked for directly, so the
  // one reference returned is the one handed over.
  const HRESULT status =
      CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                       &created);
  object = SUCCEEDED(status) ? created : nullptr;
  return status;
}

std::uint32_t add_ref(Object object) {
  return as_dispatch(object)->AddRef();
}

std::uint32_t release(Object object) {
  return as_dispatch(object)->Release();
}

std::int32_t member_id(Object object, const std::u16string& name, std::int32_t& id) {
  // GetIDsOfNames takes writable, null-terminated names, so the name is copied into a BSTR that is
  // freed when copy goes.
  OwnedString copy(SysAllocStringLen(as_olechar(name.data()), static_cast<UINT>(name.size())));
  if (!copy) return E_OUTOFMEMORY;
  LPOLESTR names[] = {copy.get()};
  DISPID found = DISPID_UNKNOWN;
  const HRESULT status =
      as_dispatch(object)->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &found);
  id = found;
  return status;
}

std::int32_t invoke(Object object, std::int32_t id, std::uint16_t flags,
                    std::span<const Value> arguments, Value* result) {
  // The result is cleared first, so a failed call, including a failed argument conversion, leaves
  // it empty.
  if (result != nullptr) *result = Value();
  // The system takes the arguments last one first.
  VariantArray values(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Arguments a, b, c land in values[2], values[1] and values[0]. On failure, the values'
    // destructor clears whatever was filled.
    if (HRESULT status = to_system(arguments[i], values[arguments.size() - 1 - i]);
        FAILED(status)) {
      return status;
    }
  }
  DISPID property_put = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{};
  parameters.rgvarg = values.data();
  parameters.cArgs = values.size();
  // A property write must name its value as DISPID_PROPERTYPUT. That value is rgvarg[0], which is
  // the caller's last argument.
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    parameters.rgdispidNamedArgs = &property_put;
    parameters.cNamedArgs = 1;
  }
  OwnedVariant answer;
  EXCEPINFO exception{};
  UINT argument_error = 0;
  const HRESULT status =
      as_dispatch(object)->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                                  result != nullptr ? answer.get() : nullptr, &exception,
                                  &argument_error);
  // Invoke may fill these strings when it reports an exception; SysFreeString does nothing for the
  // nulls left in the zeroed EXCEPINFO.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  if (SUCCEEDED(status) && result != nullptr) *result = from_system(*answer.get());
  return status;
}

}  // namespace system_automation
