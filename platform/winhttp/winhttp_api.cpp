// The interface's functions over libcurl (except WinHttpCrackUrl, in url_cracking.cpp).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/base/ascii_text.h"
#include "platform/base/last_error.h"
#include "platform/base/last_error_reason.h"
#include "platform/codepage/utf8_decoding.h"
#include "platform/codepage/utf8_encoding.h"
#include "platform/curl/curl_transfer_policy.h"
#include "platform/winhttp/internet_handles.h"
#include "platform/winhttp/wide_strings.h"
#include "platform/winhttp/winhttp_impl.h"
#include "platform/winhttp/winhttp_testing.h"

namespace winhttp_impl {
namespace {

// Reported by WinHttpCloseHandle when unregister_handle does not find the handle.
constexpr DWORD ERROR_INVALID_HANDLE = 6;
// Any other bit in the modifiers given to WinHttpAddRequestHeaders is refused as an invalid
// parameter.
constexpr DWORD supported_header_modifiers = WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE;

// Sets the thread's last error and returns FALSE, so a failing path can end with a single return
// fail(code).
BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// The same for the functions that return a handle: null, with the last error set.
std::nullptr_t fail_null(DWORD code) {
  SetLastError(code);
  return nullptr;
}

// A failed step of the transfer: its code, and beside it why, as the transfer knew it.
BOOL fail(TransferOutcome outcome) {
  set_last_error_with_reason(outcome.error, std::move(outcome.reason));
  return FALSE;
}

// Fills the session's proxies from a list like "host:port", "http=host:port" or
// "http=a:1;https=b:2" (entries separated by ";" or blanks).
bool parse_proxy_list(std::string_view list, Session& session) {
  // Whether any entry was seen; the caller refuses a list that is empty or holds only separators.
  bool any = false;
  while (!list.empty()) {
    // An entry ends at either separator, so two separators in a row give an empty entry, which is
    // skipped below.
    const auto end = list.find_first_of("; ");
    std::string_view entry = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (entry.empty()) continue;
    std::string_view scheme;
    // A name before '=' restricts the entry to that scheme; its case is ignored when it is matched
    // below.
    if (const auto equals = entry.find('='); equals != std::string_view::npos) {
      scheme = entry.substr(0, equals);
      entry = entry.substr(equals + 1);
    }
    if (entry.substr(0, 7) == "http://") entry.remove_prefix(7);
    if (entry.empty()) return false;
    // An entry for a scheme wins over a plain entry for all schemes.
    const bool plain = scheme.empty();
    // A plain entry fills a slot only while that slot is still empty, and a scheme entry always
    // overwrites it: for "https=b:2;a:1" the https proxy stays b:2 and the http proxy becomes a:1.
    // An entry for another scheme, say "ftp=c:3", sets neither slot yet still counts as an entry.
    if ((plain && session.http_proxy.empty()) || ascii_equal_ignoring_case(scheme, "http")) {
      session.http_proxy = entry;
    }
    if ((plain && session.https_proxy.empty()) || ascii_equal_ignoring_case(scheme, "https")) {
      session.https_proxy = entry;
    }
    any = true;
  }
  return any;
}

struct HeaderLine {
  std::string name;
  std::string value;
};

// Splits header text into its lines (CR LF or LF separated, empty lines skipped); false when a
// line is not "Name: value".
bool parse_header_lines(std::string_view text, std::vector<HeaderLine>& lines) {
  // Each pass takes one line; the last line may lack its LF.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The CR of a CR LF ending is dropped, so both endings give the same line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trim_blanks(line).empty()) continue;
    const auto colon = line.find(':');
    // A line with no colon, or with nothing before it, refuses the whole text; lines already
    // parsed stay in lines.
    if (colon == std::string_view::npos || colon == 0) return false;
    // Name and value are trimmed of blanks, so "  X-A :  1 " becomes X-A and 1.
    lines.push_back({std::string(trim_blanks(line.substr(0, colon))),
                     std::string(trim_blanks(line.substr(colon + 1)))});
  }
  return true;
}

// Applies each header line in order under the modifier rules. With REPLACE, the first header of
// the same name (case ignored) takes the new value, or is removed when the new value is empty.
// With no such header, the line is added only when ADD is also set. With neither flag the line is
// added. A failing line returns at once, and the lines before it stay applied.
bool add_request_headers(Request& request, std::u16string_view headers, DWORD modifiers) {
  if ((modifiers & ~supported_header_modifiers) != 0) return fail(ERROR_INVALID_PARAMETER);
  std::vector<HeaderLine> lines;
  // The whole text is converted to UTF-8 and parsed before any header changes, so a malformed line
  // leaves the request's headers untouched.
  if (!parse_header_lines(utf8_from_utf16(headers), lines)) return fail(ERROR_INVALID_PARAMETER);
  const bool replace = (modifiers & WINHTTP_ADDREQ_FLAG_REPLACE) != 0;
  // No flag at all means add; REPLACE alone means replace only.
  const bool add = (modifiers & WINHTTP_ADDREQ_FLAG_ADD) != 0 || !replace;
  for (auto& line : lines) {
    auto& present = request.headers;
    const auto same_name = std::find_if(present.begin(), present.end(), [&](const auto& header) {
      return ascii_equal_ignoring_case(header.first, line.name);
    });
    if (replace && same_name != present.end()) {
      if (line.value.empty()) {
        present.erase(same_name);
      } else {
        same_name->second = std::move(line.value);
      }
    } else if (add) {
      present.emplace_back(std::move(line.name), std::move(line.value));
    } else {
      // REPLACE without ADD, for a name the request does not have.
      return fail(ERROR_WINHTTP_HEADER_NOT_FOUND);
    }
  }
  return TRUE;
}

// Names are compared ignoring ASCII case, as header names are everywhere in this file.
bool has_header(const Request& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
    return ascii_equal_ignoring_case(header.first, name);
  });
}

// Percent-encodes the bytes that may not appear in a request target as they are.
std::string escaped_object_name(std::string_view name) {
  // The target always starts with '/': "index.html" becomes "/index.html".
  std::string out;
  if (name.empty() || name.front() != '/') out += '/';
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Blanks, controls and every byte of a non-ASCII character are escaped: a space becomes %20,
    // and the UTF-8 é (C3 A9) becomes %C3%A9. All other characters, '%', '?' and '#' among them,
    // go through unchanged.
    if (byte <= 0x20 || byte >= 0x7F) {
      // Room for '%', two hex digits and the terminating NUL.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

// Builds what RequestTransfer::start needs from the request and the connection and session it
// hangs from, reading their state at the moment of sending. The body is moved in.
TransferSetup transfer_setup(const Request& request, std::string body) {
  const Connection& connection = *request.connection;
  const Session& session = *connection.session;
  TransferSetup setup;
  // Port 0 means the scheme's default: 443 for a secure request, otherwise 80.
  const INTERNET_PORT port = connection.port != 0 ? connection.port
                                                  : (request.secure ? INTERNET_DEFAULT_HTTPS_PORT
                                                                    : INTERNET_DEFAULT_HTTP_PORT);
  const bool bare_ipv6 =
      connection.host.find(':') != std::string::npos && connection.host.front() != '[';
  setup.url = std::string(request.secure ? "https://" : "http://") +
              (bare_ipv6 ? "[" + connection.host + "]" : connection.host) + ":" +
              std::to_string(port) + escaped_object_name(request.object_name);
  setup.verb = request.verb;
  // POST and PUT send a Content-Length even with an empty body; any other verb sends one only when
  // it carries bytes.
  setup.sends_body = !body.empty() || request.verb == "POST" || request.verb == "PUT";
  setup.body = std::move(body);
  setup.http_1_0 = request.http_1_0;

  for (const auto& [name, value] : request.headers) {
    // libcurl takes "Name;" as a header with an empty value, whereas "Name:" would remove that
    // header.
    setup.header_lines.push_back(value.empty() ? name + ";" : name + ": " + value);
  }
  // Headers libcurl would add on its own go only when the caller gave them.
  if (session.agent && !session.agent->empty() && !has_header(request, "User-Agent")) {
    // The session's agent fills User-Agent only when the request has no User-Agent of its own.
    setup.header_lines.push_back("User-Agent: " + *session.agent);
  }
  // Each line ending in a colon tells libcurl to send none of its own header of that name.
  for (const char* name : {"Accept", "Expect", "Content-Type", "Proxy-Connection"}) {
    if (!has_header(request, name)) setup.header_lines.push_back(std::string(name) + ":");
  }

  // The proxy is chosen by the request's scheme; empty means a direct connection.
  setup.proxy = request.secure ? session.https_proxy : session.http_proxy;
  setup.server_credentials = request.server_credentials;
  setup.proxy_credentials = request.proxy_credentials;
  // With cookies disabled, the session's store is neither read nor written for this request.
  setup.cookie_store = request.cookies_enabled ? session.cookie_store() : nullptr;
  setup.follow_redirects = request.redirects_enabled;
  setup.secure = request.secure;
  setup.timeouts = request.timeouts;
  return setup;
}

// The request of a handle after it was sent and its final response arrived.
std::shared_ptr<Request> answered_request(HINTERNET handle) {
  // A null from find_handle is passed on as it is.
  auto request = find_handle<Request>(handle, InternetHandle::Kind::request);
  // Refused before WinHttpSendRequest and until the final head has arrived, including after a send
  // that failed.
  if (request != nullptr &&
      (!request->transfer || !request->transfer->head().final_head_complete())) {
    SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    return nullptr;
  }
  return request;
}

// A request that can still be configured (not yet sent).
std::shared_ptr<Request> unsent_request(HINTERNET handle) {
  auto request = find_handle<Request>(handle, InternetHandle::Kind::request);
  // Once WinHttpSendRequest has created a transfer, even one that failed to start, the request can
  // no longer be configured.
  if (request != nullptr && request->transfer) {
    SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
    return nullptr;
  }
  return request;
}

}  // namespace

BOOL WinHttpCheckPlatform() {
  // The platform counts as usable only when libcurl is ready and was built with TLS support.
  if (!curl_library_ready()) return FALSE;
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info != nullptr && (info->features & CURL_VERSION_SSL) != 0 ? TRUE : FALSE;
}

HINTERNET WinHttpOpen(LPCWSTR agent, DWORD access_type, LPCWSTR proxy, LPCWSTR proxy_bypass,
                      DWORD flags) {
  if (!curl_library_ready()) return fail_null(ERROR_WINHTTP_INTERNAL_ERROR);
  // Only the synchronous form is offered: any flag, or a bypass list that isn't empty, is refused.
  if (flags != 0 || !terminated_view(proxy_bypass).empty()) {
    return fail_null(ERROR_INVALID_PARAMETER);
  }
  auto session = std::make_shared<Session>();
  // A null agent leaves none set, and transfer_setup then sends no User-Agent unless the caller
  // adds one.
  if (agent != nullptr) session->agent = utf8_from_utf16(agent);
  switch (access_type) {
    case WINHTTP_ACCESS_TYPE_DEFAULT_PROXY:  // no proxy configuration is read: direct
    case WINHTTP_ACCESS_TYPE_NO_PROXY:
      break;
    case WINHTTP_ACCESS_TYPE_NAMED_PROXY:
      // A named proxy needs at least one entry in the list, or the session is refused.
      if (!parse_proxy_list(utf8_from_utf16(terminated_view(proxy)), *session)) {
        return fail_null(ERROR_INVALID_PARAMETER);
      }
      break;
    default:
      return fail_null(ERROR_INVALID_PARAMETER);
  }
  // The cookie store is created with the session, so all requests that enable cookies share it.
  if (!session->open_cookie_store()) return fail_null(ERROR_NOT_ENOUGH_MEMORY);
  return register_handle(std::move(session));
}

HINTERNET WinHttpConnect(HINTERNET session_handle, LPCWSTR server, INTERNET_PORT port,
                         DWORD reserved) {
  auto session = find_handle<Session>(session_handle, InternetHandle::Kind::session);
  if (session == nullptr) return nullptr;
  // A null or empty server name is refused.
  if (reserved != 0 || terminated_view(server).empty()) return fail_null(ERROR_INVALID_PARAMETER);
  auto connection = std::make_shared<Connection>(session, utf8_from_utf16(server), port);
  // Timeouts are copied now, so session timeouts set later reach only connections made after that.
  connection->timeouts = session->timeouts;
  return register_handle(std::move(connection));
}

HINTERNET WinHttpOpenRequest(HINTERNET connection_handle, LPCWSTR verb, LPCWSTR object_name,
                             LPCWSTR version, LPCWSTR referrer, LPCWSTR* accept_types,
                             DWORD flags) {
  auto connection = find_handle<Connection>(connection_handle, InternetHandle::Kind::connection);
  if (connection == nullptr) return nullptr;
  // WINHTTP_FLAG_SECURE is the only flag accepted; it selects https and its default port.
  if ((flags & ~WINHTTP_FLAG_SECURE) != 0) return fail_null(ERROR_INVALID_PARAMETER);
  const std::u16string_view version_text = terminated_view(version);
  // No version means HTTP/1.1; only the two exact spellings are accepted.
  if (!version_text.empty() && version_text != u"HTTP/1.0" && version_text != u"HTTP/1.1") {
    return fail_null(ERROR_INVALID_PARAMETER);
  }
  auto request = std::make_shared<Request>(connection);
  request->timeouts = connection->timeouts;
  // A null or empty verb is GET; a null object name is "/".
  request->verb = verb == nullptr || *verb == u'\0' ? "GET" : utf8_from_utf16(verb);
  request->object_name = object_name == nullptr ? "/" : utf8_from_utf16(object_name);
  request->http_1_0 = version_text == u"HTTP/1.0";
  request->secure = (flags & WINHTTP_FLAG_SECURE) != 0;
  if (!terminated_view(referrer).empty()) {
    request->headers.emplace_back("Referer", utf8_from_utf16(referrer));
  }
  if (accept_types != nullptr && accept_types[0] != nullptr) {
    std::string accept;
    for (LPCWSTR* type = accept_types; *type != nullptr; ++type) {
      if (!accept.empty()) accept += ", ";
      accept += utf8_from_utf16(*type);
    }
    request->headers.emplace_back("Accept", std::move(accept));
  }
  return register_handle(std::move(request));
}

BOOL WinHttpSetTimeouts(HINTERNET handle, int resolve_ms, int connect_ms, int send_ms,
                        int receive_ms) {
  auto object = find_any_handle(handle);
  if (object == nullptr) return FALSE;
  // -1 and 0 both mean no limit, and anything lower is refused. Any kind of handle takes timeouts,
  // and each new connection or request copies those of its parent.
  if (std::min({resolve_ms, connect_ms, send_ms, receive_ms}) < -1) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  object->timeouts = {resolve_ms, connect_ms, send_ms, receive_ms};  // 0 and -1: no limit
  return TRUE;
}

BOOL WinHttpSetCredentials(HINTERNET request_handle, DWORD auth_targets, DWORD auth_scheme,
                           LPCWSTR user_name, LPCWSTR password, void* auth_params) {
  auto request = unsent_request(request_handle);
  if (request == nullptr) return FALSE;
  // Only Basic authentication is taken, and it needs both a user name and a password.
  if (auth_scheme != WINHTTP_AUTH_SCHEME_BASIC || auth_params != nullptr || user_name == nullptr ||
      password == nullptr) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  auto credentials = std::make_pair(utf8_from_utf16(user_name), utf8_from_utf16(password));
  // The credentials replace any earlier ones set for the same target.
  if (auth_targets == WINHTTP_AUTH_TARGET_SERVER) {
    request->server_credentials = std::move(credentials);
  } else if (auth_targets == WINHTTP_AUTH_TARGET_PROXY) {
    request->proxy_credentials = std::move(credentials);
  } else {
    return fail(ERROR_INVALID_PARAMETER);
  }
  return TRUE;
}

BOOL WinHttpSetOption(HINTERNET handle, DWORD option, void* buffer, DWORD buffer_length) {
  auto object = find_any_handle(handle);
  if (object == nullptr) return FALSE;
  // The option is checked before the handle's kind, so an unknown option is reported even on a
  // session handle.
  if (option != WINHTTP_OPTION_DISABLE_FEATURE && option != WINHTTP_OPTION_ENABLE_FEATURE) {
    return fail(ERROR_WINHTTP_INVALID_OPTION);
  }
  if (object->kind() != InternetHandle::Kind::request) {
    return fail(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
  }
  auto request = unsent_request(handle);
  if (request == nullptr) return FALSE;
  // The buffer holds one DWORD of feature bits; memcpy reads it without assuming alignment.
  if (buffer == nullptr || buffer_length != sizeof(DWORD)) return fail(ERROR_INVALID_PARAMETER);
  DWORD features;
  std::memcpy(&features, buffer, sizeof features);
  if (option == WINHTTP_OPTION_DISABLE_FEATURE) {
    // Unknown disable bits refuse the call before any bit takes effect.
    if ((features & ~(WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS)) != 0) {
      return fail(ERROR_INVALID_PARAMETER);
    }
    if ((features & WINHTTP_DISABLE_COOKIES) != 0) request->cookies_enabled = false;
    if ((features & WINHTTP_DISABLE_REDIRECTS) != 0) request->redirects_enabled = false;
  } else {
    // Accepted and not acted on: certificates are validated as always, revocation unchecked.
    if (features != WINHTTP_ENABLE_SSL_REVOCATION) return fail(ERROR_INVALID_PARAMETER);
  }
  return TRUE;
}

BOOL WinHttpAddRequestHeaders(HINTERNET request_handle, LPCWSTR headers, DWORD headers_length,
                              DWORD modifiers) {
  auto request = unsent_request(request_handle);
  if (request == nullptr) return FALSE;
  if (headers == nullptr) return fail(ERROR_INVALID_PARAMETER);
  // A length of the largest DWORD (-1 as a DWORD) means the text ends at its NUL.
  const std::u16string_view text = headers_length == std::numeric_limits<DWORD>::max()
                                       ? std::u16string_view(headers)
                                       : std::u16string_view(headers, headers_length);
  return add_request_headers(*request, text, modifiers);
}

BOOL WinHttpSendRequest(HINTERNET request_handle, LPCWSTR headers, DWORD headers_length,
                        void* optional, DWORD optional_length, DWORD total_length,
                        DWORD_PTR /*context: no status callbacks*/) {
  auto request = unsent_request(request_handle);
  if (request == nullptr) return FALSE;
  // The whole body comes with this call: there is no later writing of data.
  if (total_length != optional_length || (optional == nullptr && optional_length != 0)) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  // Extra headers are added before anything is sent; if they are refused, no transfer is created
  // and the request stays unsent.
  if (headers != nullptr && headers_length != 0 &&
      !WinHttpAddRequestHeaders(request_handle, headers, headers_length, WINHTTP_ADDREQ_FLAG_ADD)) {
    return FALSE;
  }
  // The body is copied, so the caller's buffer need not outlive this call.
  std::string body(static_cast<const char*>(optional), optional == nullptr ? 0 : optional_length);
  // The transfer is kept even when start fails, so the handle can be neither configured nor sent
  // again.
  request->transfer = std::make_unique<RequestTransfer>();
  TransferOutcome outcome = request->transfer->start(transfer_setup(*request, std::move(body)));
  return outcome.succeeded() ? TRUE : fail(std::move(outcome));
}

BOOL WinHttpReceiveResponse(HINTERNET request_handle, void* reserved) {
  auto request = find_handle<Request>(request_handle, InternetHandle::Kind::request);
  if (request == nullptr) return FALSE;
  // Called before WinHttpSendRequest, this is a state error.
  if (!request->transfer) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  if (reserved != nullptr) return fail(ERROR_INVALID_PARAMETER);
  TransferOutcome outcome = request->transfer->await_final_head();
  return outcome.succeeded() ? TRUE : fail(std::move(outcome));
}

BOOL WinHttpQueryDataAvailable(HINTERNET request_handle, DWORD* bytes_available) {
  auto request = answered_request(request_handle);
  if (request == nullptr) return FALSE;
  if (bytes_available == nullptr) return fail(ERROR_INVALID_PARAMETER);
  std::size_t available = 0;
  // await_body returns once bytes are held or the body has ended, so 0 here reports the end; a
  // larger count is clamped to the largest DWORD.
  if (TransferOutcome outcome = request->transfer->await_body(available); !outcome.succeeded()) {
    return fail(std::move(outcome));
  }
  *bytes_available =
      static_cast<DWORD>(std::min<std::size_t>(available, std::numeric_limits<DWORD>::max()));
  return TRUE;
}

BOOL WinHttpReadData(HINTERNET request_handle, void* buffer, DWORD bytes_to_read,
                     DWORD* bytes_read) {
  auto request = answered_request(request_handle);
  if (request == nullptr) return FALSE;
  // bytes_read must be given; a null buffer is allowed only for a read of nothing.
  if (bytes_read == nullptr || (buffer == nullptr && bytes_to_read != 0)) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  *bytes_read = 0;
  // bytes_read is already 0, so a zero-byte read succeeds without driving the transfer, and every
  // failure below also leaves it at 0.
  if (bytes_to_read == 0) return TRUE;
  std::size_t available = 0;
  // Waiting first means read finds held bytes or the end, where it returns 0 to signal that the
  // body is over. A connection that fails partway shortens the count but still returns TRUE; the
  // next call reports the failure.
  if (TransferOutcome outcome = request->transfer->await_body(available); !outcome.succeeded()) {
    return fail(std::move(outcome));
  }
  *bytes_read = static_cast<DWORD>(request->transfer->read(buffer, bytes_to_read));
  return TRUE;
}

BOOL WinHttpQueryHeaders(HINTERNET request_handle, DWORD info_level, LPCWSTR name, void* buffer,
                         DWORD* buffer_length, DWORD* index) {
  auto request = answered_request(request_handle);
  if (request == nullptr) return FALSE;
  // Only the whole raw head, its lines joined by CR LF, can be queried, and only its first
  // instance.
  if (info_level != WINHTTP_QUERY_RAW_HEADERS_CRLF) return fail(ERROR_WINHTTP_HEADER_NOT_FOUND);
  if (name != nullptr || buffer_length == nullptr) return fail(ERROR_INVALID_PARAMETER);
  if (index != nullptr && *index != 0) return fail(ERROR_WINHTTP_HEADER_NOT_FOUND);
  const std::u16string text = utf16_from_received_bytes(request->transfer->head().raw_head());
  // Sizes are in bytes and count a terminating NUL: a 10-character head needs 22 bytes, and on
  // success 20 is reported, leaving the NUL out.
  const std::size_t needed = (text.size() + 1) * sizeof(char16_t);
  // A null buffer is the usual way to ask for the size: the needed length comes back with
  // ERROR_INSUFFICIENT_BUFFER.
  if (buffer == nullptr || *buffer_length < needed) {
    *buffer_length = static_cast<DWORD>(needed);
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.c_str(), needed);
  *buffer_length = static_cast<DWORD>(text.size() * sizeof(char16_t));
  return TRUE;
}

BOOL WinHttpCloseHandle(HINTERNET handle) {
  return unregister_handle(handle) ? TRUE : fail(ERROR_INVALID_HANDLE);
}

}  // namespace winhttp_impl

// Looks a function up by its platform name in a table built from WINHTTP_FUNCTION_LIST, so every
// function in that list has an entry; a null or unknown name gives null.
WinHttpProc winhttp_symbol(const char* name) {
  struct Export {
    const char* name;
    WinHttpProc function;
  };
#define WINHTTP_EXPORT(result, name, parameters) \
  {#name, reinterpret_cast<WinHttpProc>(&winhttp_impl::name)},
  static const Export exports[] = {WINHTTP_FUNCTION_LIST(WINHTTP_EXPORT)};
#undef WINHTTP_EXPORT
  for (const Export& entry : exports) {
    if (name != nullptr && std::strcmp(entry.name, name) == 0) return entry.function;
  }
  return nullptr;
}

int winhttp_open_handle_count() {
  return open_handle_count();
}

// Passes the path straight to trust_extra_ca_file; nothing here checks that the file exists.
void winhttp_trust_extra_ca_file(const std::string& path) {
  trust_extra_ca_file(path);
}
