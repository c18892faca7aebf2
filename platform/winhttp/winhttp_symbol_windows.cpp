// On Windows the interface is the system's WinHTTP, whose functions are found by name in
// "Winhttp.dll" when the table is first bound. Sessions are opened in asynchronous mode, the
// one in which WinHTTP lets a caller abandon a request: the operations that wait on the
// network (sending the request, receiving the response's head, waiting for body bytes and
// reading them) are bound to stand-ins that start the operation and await its completion
// through AsyncRequest, so that the calling thread runs the waiting hook meanwhile (the window
// keeps painting) and gives the request up when the hook says so, as the Linux stand-ins' waits
// do. To the caller every call keeps its synchronous shape.
#include <cstdint>
#include <cstring>

#include "platform/base/system_last_error.h"
#include "platform/base/system_library.h"
#include "platform/winhttp/async_request_windows.h"
#include "platform/winhttp/winhttp.h"

namespace {

// The system's own functions, behind the stand-ins below.
const WinHttpFunctions& system_functions() {
  static const WinHttpFunctions functions = [] {
    WinHttpFunctions bound{};
#define WINHTTP_BIND_SYSTEM(result, name, parameters) \
  bound.name = reinterpret_cast<result(*) parameters>(system_library_symbol(u"Winhttp.dll", #name));
    WINHTTP_FUNCTION_LIST(WINHTTP_BIND_SYSTEM)
#undef WINHTTP_BIND_SYSTEM
    return bound;
  }();
  return functions;
}

HINTERNET open_session(LPCWSTR agent, DWORD access_type, LPCWSTR proxy, LPCWSTR proxy_bypass,
                       DWORD flags) {
  return system_functions().WinHttpOpen(agent, access_type, proxy, proxy_bypass,
                                  flags | WINHTTP_FLAG_ASYNC);
}

HINTERNET open_request(HINTERNET connection, LPCWSTR verb, LPCWSTR object_name, LPCWSTR version,
                       LPCWSTR referrer, LPCWSTR* accept_types, DWORD flags) {
  const HINTERNET request = system_functions().WinHttpOpenRequest(connection, verb, object_name, version,
                                                            referrer, accept_types, flags);
  if (request == nullptr || AsyncRequest::attach(request)) return request;
  const std::uint32_t refusal = system_last_error();
  system_functions().WinHttpCloseHandle(request);
  set_system_last_error(refusal);
  return nullptr;
}

// The context value is the request's AsyncRequest, whatever the caller passed.
BOOL send_request(HINTERNET request, LPCWSTR headers, DWORD headers_length, void* optional,
                  DWORD optional_length, DWORD total_length, DWORD_PTR context) {
  AsyncRequest* async = AsyncRequest::of(request);
  if (async == nullptr) {
    return system_functions().WinHttpSendRequest(request, headers, headers_length, optional,
                                           optional_length, total_length, context);
  }
  return async->complete([&] {
    return system_functions().WinHttpSendRequest(
        request, headers, headers_length, async->keep_request_body(optional, optional_length),
        optional_length, total_length, reinterpret_cast<DWORD_PTR>(async));
  });
}

BOOL receive_response(HINTERNET request, void* reserved) {
  AsyncRequest* async = AsyncRequest::of(request);
  if (async == nullptr) return system_functions().WinHttpReceiveResponse(request, reserved);
  return async->complete([&] { return system_functions().WinHttpReceiveResponse(request, reserved); });
}

// In asynchronous mode the count comes with the completion.
BOOL query_data_available(HINTERNET request, DWORD* bytes_available) {
  AsyncRequest* async = AsyncRequest::of(request);
  if (async == nullptr) return system_functions().WinHttpQueryDataAvailable(request, bytes_available);
  if (!async->complete([&] { return system_functions().WinHttpQueryDataAvailable(request, nullptr); })) {
    return FALSE;
  }
  if (bytes_available != nullptr) *bytes_available = async->completed_count();
  return TRUE;
}

// The system reads into the request's own room, which outlives a read given up, and the bytes
// are copied to the caller's buffer once they are in.
BOOL read_data(HINTERNET request, void* buffer, DWORD bytes_to_read, DWORD* bytes_read) {
  AsyncRequest* async = AsyncRequest::of(request);
  if (async == nullptr) {
    return system_functions().WinHttpReadData(request, buffer, bytes_to_read, bytes_read);
  }
  std::uint8_t* room = nullptr;
  if (!async->complete([&] {
        room = async->read_room(bytes_to_read);
        return system_functions().WinHttpReadData(request, room, bytes_to_read, nullptr);
      })) {
    return FALSE;
  }
  const DWORD read = async->completed_count();
  if (read > 0) std::memcpy(buffer, room, read);
  if (bytes_read != nullptr) *bytes_read = read;
  return TRUE;
}

}  // namespace

WinHttpProc winhttp_symbol(const char* name) {
  const WinHttpProc system = system_library_symbol(u"Winhttp.dll", name);
  if (system == nullptr) return nullptr;
  const auto is = [name](const char* waiting) { return std::strcmp(name, waiting) == 0; };
  if (is("WinHttpOpen")) return reinterpret_cast<WinHttpProc>(&open_session);
  if (is("WinHttpOpenRequest")) return reinterpret_cast<WinHttpProc>(&open_request);
  if (is("WinHttpSendRequest")) return reinterpret_cast<WinHttpProc>(&send_request);
  if (is("WinHttpReceiveResponse")) return reinterpret_cast<WinHttpProc>(&receive_response);
  if (is("WinHttpQueryDataAvailable")) return reinterpret_cast<WinHttpProc>(&query_data_available);
  if (is("WinHttpReadData")) return reinterpret_cast<WinHttpProc>(&read_data);
  return system;
}
