// On Windows the interface is the system's WinHTTP, whose functions are found by name in
// "Winhttp.dll" when the table is first bound. The system waits on the network inside the
// calls that send the request, receive the response's head and wait for body bytes; those
// are bound to stand-ins that make the call through call_while_waiting, so that the calling
// thread runs the waiting hook (the window keeps painting) as the Linux stand-ins' waits do.
// Reading what is reported available does not wait, and is called directly.
#include <cstring>

#include "platform/base/system_library.h"
#include "platform/base/waiting_call.h"
#include "platform/winhttp/winhttp.h"

namespace {

// The system's own functions behind the stand-ins below, bound with them.
WinHttpFunctions system_calls{};

BOOL send_request(HINTERNET request, LPCWSTR headers, DWORD headers_length, void* optional,
                  DWORD optional_length, DWORD total_length, DWORD_PTR context) {
  return call_while_waiting([&] {
    return system_calls.WinHttpSendRequest(request, headers, headers_length, optional,
                                           optional_length, total_length, context);
  });
}

BOOL receive_response(HINTERNET request, void* reserved) {
  return call_while_waiting([&] { return system_calls.WinHttpReceiveResponse(request, reserved); });
}

BOOL query_data_available(HINTERNET request, DWORD* bytes_available) {
  return call_while_waiting(
      [&] { return system_calls.WinHttpQueryDataAvailable(request, bytes_available); });
}

// Keeps the system's function of that name for its stand-in, and gives the stand-in.
template <typename Function>
WinHttpProc waiting_stand_in(Function*& system_slot, Function* stand_in, WinHttpProc system) {
  system_slot = reinterpret_cast<Function*>(system);
  return reinterpret_cast<WinHttpProc>(stand_in);
}

}  // namespace

WinHttpProc winhttp_symbol(const char* name) {
  const WinHttpProc system = system_library_symbol(u"Winhttp.dll", name);
  if (system == nullptr) return nullptr;
  const auto is = [name](const char* waiting) { return std::strcmp(name, waiting) == 0; };
  if (is("WinHttpSendRequest")) {
    return waiting_stand_in(system_calls.WinHttpSendRequest, &send_request, system);
  }
  if (is("WinHttpReceiveResponse")) {
    return waiting_stand_in(system_calls.WinHttpReceiveResponse, &receive_response, system);
  }
  if (is("WinHttpQueryDataAvailable")) {
    return waiting_stand_in(system_calls.WinHttpQueryDataAvailable, &query_data_available, system);
  }
  return system;
}
