/*
 * Implements the RegExp object: Invoke routes each member id to a property accessor or to
 * run_method. Writing a property can discard the cached compiled pattern. run_method reads its
 * string arguments, compiles lazily from pattern_ and options_, collects matches into a shared
 * MatchResults and shapes the result for the method called.
 */
#include "platform/com/regexp_component.h"

#include <memory>
#include <string>

#include "platform/com/component_arguments.h"
#include "platform/com/hresult.h"
#include "platform/com/regexp_match_objects.h"
#include "platform/com/regexp_search.h"
#include "platform/com/variant.h"

namespace {

class RegExp final : public DispatchObject {
 public:
  HRESULT Invoke(DISPID member, WORD flags, DispatchArguments arguments, VARIANT* result) override {
    switch (member) {
      case pattern_id:
        return string_property(pattern_, flags, arguments, result);
      case ignore_case_id:
        return bool_property(options_.ignore_case, flags, arguments, result);
      case multiline_id:
        return bool_property(options_.multiline, flags, arguments, result);
      case global_id:
        return bool_property(global_, flags, arguments, result);
      case execute_id:
      case test_id:
      case replace_id:
        // Execute, Test and Replace answer only a method call; reading them as properties is
        // refused.
        if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
        return run_method(member, arguments, result);
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 protected:
  std::span<const DispatchMember> members() const override { return table; }

 private:
  enum : DISPID {
    pattern_id = 1,
    ignore_case_id,
    multiline_id,
    global_id,
    execute_id,
    test_id,
    replace_id,
  };
  static constexpr DispatchMember table[] = {
      {u"Pattern", pattern_id},     {u"IgnoreCase", ignore_case_id},
      {u"Multiline", multiline_id}, {u"Global", global_id},
      {u"Execute", execute_id},     {u"Test", test_id},
      {u"Replace", replace_id}};

  // A call with the PROPERTYPUT flag is a write of exactly one argument; any other call is a read
  // taking none. Compiled code is dropped only when the value really changes.
  HRESULT bool_property(bool& property, WORD flags, DispatchArguments arguments, VARIANT* result) {
    if (flags & DISPATCH_PROPERTYPUT) {
      bool value = false;
      if (HRESULT status = expect_arguments(arguments, 1); FAILED(status)) return status;
      if (HRESULT status = argument_bool(arguments, 0, value); FAILED(status)) return status;
      if (value != property) compiled_.reset();
      property = value;
      return S_OK;
    }
    if (HRESULT status = expect_arguments(arguments, 0); FAILED(status)) return status;
    return give_result(result, VARIANT::from_bool(property));
  }

  HRESULT string_property(std::u16string& property, WORD flags, DispatchArguments arguments,
                          VARIANT* result) {
    // Unlike the booleans, any string write drops the compiled pattern, even one with the same
    // text.
    if (flags & DISPATCH_PROPERTYPUT) {
      std::u16string value;
      if (HRESULT status = expect_arguments(arguments, 1); FAILED(status)) return status;
      if (HRESULT status = argument_string(arguments, 0, value); FAILED(status)) return status;
      property = std::move(value);
      compiled_.reset();
      return S_OK;
    }
    if (HRESULT status = expect_arguments(arguments, 0); FAILED(status)) return status;
    return give_result(result, VARIANT::from_string(property));
  }

  HRESULT run_method(DISPID member, DispatchArguments arguments, VARIANT* result) {
    // Replace takes subject and replacement, Execute and Test only the subject; Test called with
    // two arguments fails in expect_arguments.
    const std::size_t expected = member == replace_id ? 2 : 1;
    if (HRESULT status = expect_arguments(arguments, expected); FAILED(status)) return status;
    std::u16string subject;
    if (HRESULT status = argument_string(arguments, 0, subject); FAILED(status)) return status;
    std::u16string replacement;
    if (member == replace_id) {
      if (HRESULT status = argument_string(arguments, 1, replacement); FAILED(status)) {
        return status;
      }
    }
    // A failed compile leaves compiled_ null, so every later call compiles again.
    if (!compiled_) compiled_ = CompiledPattern::compile(pattern_, options_);
    if (!compiled_) return REGEXP_E_SYNTAX;

    // Shared so that Execute's match collection can keep the results after this call returns.
    auto results = std::make_shared<MatchResults>();
    // Test needs only to know whether there is a first match.
    const bool all_matches = global_ && member != test_id;
    // With Global false only the first match is collected, so Execute and Replace see at most one.
    if (!find_matches(*compiled_, std::move(subject), all_matches, *results)) return E_FAIL;
    switch (member) {
      case execute_id:
        return give_result(result, VARIANT::from_object(make_match_collection(std::move(results))));
      case test_id:
        return give_result(result, VARIANT::from_bool(results->match_count() > 0));
      // Replace is the only method id left to reach here.
      default:
        return give_result(result, VARIANT::from_string(replace_matches_in(*results, replacement)));
    }
  }

  std::u16string pattern_;
  RegexpOptions options_;
  bool global_ = false;
  // Dropped whenever the pattern or an option changes; compiled again on next use.
  std::unique_ptr<CompiledPattern> compiled_;
};

}  // namespace

// The caller receives the object's single reference; releasing it frees the RegExp.
ComPtr<IDispatch> create_regexp_component() {
  return make_dispatch<RegExp>();
}
