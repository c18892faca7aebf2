#pragma once
// An automation object without members: it knows no name and refuses every call. It stands
// for a class in registration tests, for an object its holders count, and for a component
// that cannot be reached by member name (as Wine's Adodb.Stream looks to a late-bound caller).
#include <span>

#include "platform/com/dispatch.h"
#include "platform/com/hresult.h"

class MemberlessObject final : public DispatchObject {
 public:
  HRESULT Invoke(DISPID, WORD, DispatchArguments, VARIANT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  std::span<const DispatchMember> members() const override { return {}; }
};
