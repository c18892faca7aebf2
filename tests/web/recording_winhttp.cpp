/*
 * Replaces the WinHTTP entry points with recording fakes that talk to no network. Each fake
 * appends its name and arguments to the current RecordingWinHttp as one "name(args)" line, then
 * asks the recorder's script whether to fail that call. Only one recorder may exist at a time: the
 * constructor makes it current and the destructor clears it, so no fake may run outside a
 * recorder's lifetime. Handles are made-up values tracked in two maps, so the log names them
 * "session", "connection" or "request". Replies come from recorder fields: the header query
 * returns raw_headers, and each read consumes the next of body_pieces.
 */
#include "tests/web/recording_winhttp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/base/last_error.h"

namespace {

RecordingWinHttp* current_recorder = nullptr;

std::string narrow(std::u16string_view wide) {
  std::string out;
  for (char16_t unit : wide) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

// A null pointer logs as a bare null, so it reads differently from an empty string, which logs as
// "".
std::string quoted(LPCWSTR text) {
  return text ? "\"" + narrow(text) + "\"" : std::string("null");
}

// Reads exactly length units, for text that the caller passes with a count instead of a
// terminator.
std::string quoted(LPCWSTR text, DWORD length) {
  return text ? "\"" + narrow(std::u16string_view(text, length)) + "\"" : std::string("null");
}

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%X", static_cast<unsigned>(value));
  return text;
}

RecordingWinHttp& rec() {
  return RecordingWinHttp::current();
}

// Writes "name(args)", the shape that call_names and calls_named split on.
void record(const std::string& name, const std::string& args) {
  rec().calls.push_back(name + "(" + args + ")");
}

// Fails the call just recorded when it matches the script.
BOOL scripted_result() {
  if (rec().fails_last_call()) {
    SetLastError(ERROR_WINHTTP_INTERNAL_ERROR);
    return FALSE;
  }
  return TRUE;
}

BOOL WinHttpCheckPlatform() {
  record(__func__, "");
  return scripted_result();
}

// Cracks "scheme://host[:port][path][?extra]", the only shape the tests use.
BOOL WinHttpCrackUrl(LPCWSTR url, DWORD url_length, DWORD flags, URL_COMPONENTS* c) {
  // Requested lengths are cast to int before printing, so a field holding (DWORD)-1 logs as -1
  // instead of 4294967295.
  record(__func__, quoted(url) + ", " + std::to_string(url_length) + ", " + std::to_string(flags) +
                       ", size " + std::to_string(c->dwStructSize) + " lengths " +
                       std::to_string(static_cast<int>(c->dwSchemeLength)) + "/" +
                       std::to_string(static_cast<int>(c->dwHostNameLength)) + "/" +
                       std::to_string(static_cast<int>(c->dwUrlPathLength)) + "/" +
                       std::to_string(static_cast<int>(c->dwExtraInfoLength)));
  // A null url is read as empty text; it has no "://", so it fails with the scheme error.
  const std::u16string_view text(url ? url : u"", url ? url_length : 0);
  const std::size_t scheme_end = text.find(u"://");
  if (rec().fails_last_call() || scheme_end == std::u16string_view::npos) {
    SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
    return FALSE;
  }
  const std::u16string_view scheme = text.substr(0, scheme_end);
  // Only the exact text "https" counts as HTTPS; every other scheme cracks as HTTP, with default
  // port 80.
  c->nScheme = scheme == u"https" ? INTERNET_SCHEME_HTTPS : INTERNET_SCHEME_HTTP;
  const std::size_t host_start = scheme_end + 3;
  std::size_t host_end = text.find_first_of(u":/?", host_start);
  if (host_end == std::u16string_view::npos) host_end = text.size();
  c->lpszHostName = const_cast<LPWSTR>(url + host_start);
  c->dwHostNameLength = static_cast<DWORD>(host_end - host_start);
  c->nPort = c->nScheme == INTERNET_SCHEME_HTTPS ? 443 : 80;
  std::size_t rest = host_end;
  if (rest < text.size() && text[rest] == u':') {
    int port = 0;
    for (++rest; rest < text.size() && text[rest] >= u'0' && text[rest] <= u'9'; ++rest) {
      port = port * 10 + (text[rest] - u'0');
    }
    c->nPort = static_cast<INTERNET_PORT>(port);
  }
  std::size_t extra = text.find(u'?', rest);
  if (extra == std::u16string_view::npos) extra = text.size();
  // Each component points into the caller's url rather than into a copy, and the path runs up to
  // the '?'.
  c->lpszUrlPath = const_cast<LPWSTR>(url + rest);
  c->dwUrlPathLength = static_cast<DWORD>(extra - rest);
  c->lpszExtraInfo = const_cast<LPWSTR>(url + extra);
  // The extra info keeps its '?' and is empty when there is none.
  c->dwExtraInfoLength = static_cast<DWORD>(text.size() - extra);
  return TRUE;
}

HINTERNET WinHttpOpen(LPCWSTR agent, DWORD access_type, LPCWSTR proxy, LPCWSTR bypass,
                      DWORD flags) {
  record(__func__, quoted(agent) + ", " + std::to_string(access_type) + ", " + quoted(proxy) +
                       ", " + quoted(bypass) + ", " + std::to_string(flags));
  // When the script fails the call, no handle is made, null is returned and the last error is set.
  return scripted_result() ? rec().open_handle("session") : nullptr;
}

HINTERNET WinHttpConnect(HINTERNET session, LPCWSTR server, INTERNET_PORT port, DWORD reserved) {
  record(__func__, rec().handle_name(session) + ", " + quoted(server) + ", " +
                       std::to_string(port) + ", " + std::to_string(reserved));
  return scripted_result() ? rec().open_handle("connection") : nullptr;
}

HINTERNET WinHttpOpenRequest(HINTERNET connection, LPCWSTR verb, LPCWSTR object, LPCWSTR version,
                             LPCWSTR referrer, LPCWSTR* accept_types, DWORD flags) {
  record(__func__, rec().handle_name(connection) + ", " + quoted(verb) + ", " + quoted(object) +
                       ", " + quoted(version) + ", " + quoted(referrer) + ", " +
                       (accept_types ? "types" : "null") + ", " + hex(flags));
  return scripted_result() ? rec().open_handle("request") : nullptr;
}

BOOL WinHttpSetTimeouts(HINTERNET handle, int resolve, int connect, int send, int receive) {
  record(__func__, rec().handle_name(handle) + ", " + std::to_string(resolve) + ", " +
                       std::to_string(connect) + ", " + std::to_string(send) + ", " +
                       std::to_string(receive));
  return scripted_result();
}

BOOL WinHttpSetCredentials(HINTERNET request, DWORD targets, DWORD scheme, LPCWSTR user,
                           LPCWSTR password, void* params) {
  record(__func__, rec().handle_name(request) + ", " + std::to_string(targets) + ", " +
                       std::to_string(scheme) + ", " + quoted(user) + ", " + quoted(password) +
                       ", " + (params ? "params" : "null"));
  return scripted_result();
}

BOOL WinHttpSetOption(HINTERNET handle, DWORD option, void* buffer, DWORD length) {
  DWORD value = 0;
  // The value is read only from a DWORD-sized buffer; any other buffer logs 0 beside its real
  // length.
  if (buffer && length == sizeof(value)) std::memcpy(&value, buffer, sizeof(value));
  record(__func__, rec().handle_name(handle) + ", " + std::to_string(option) + ", " +
                       std::to_string(value) + ", " + std::to_string(length));
  return scripted_result();
}

BOOL WinHttpAddRequestHeaders(HINTERNET request, LPCWSTR headers, DWORD length, DWORD modifiers) {
  record(__func__, rec().handle_name(request) + ", " + quoted(headers, length) + ", " +
                       std::to_string(length) + ", " + hex(modifiers));
  return scripted_result();
}

BOOL WinHttpSendRequest(HINTERNET request, LPCWSTR headers, DWORD headers_length, void* optional,
                        DWORD optional_length, DWORD total_length, DWORD_PTR context) {
  // The body is logged as raw bytes in quotes, so a binary body lands in the log unchanged.
  const std::string body =
      optional ? "\"" + std::string(static_cast<const char*>(optional), optional_length) + "\""
               : std::string("null");
  record(__func__, rec().handle_name(request) + ", " + quoted(headers) + ", " +
                       std::to_string(headers_length) + ", " + body + ", " +
                       std::to_string(optional_length) + ", " + std::to_string(total_length) +
                       ", " + std::to_string(context));
  return scripted_result();
}

BOOL WinHttpReceiveResponse(HINTERNET request, void* reserved) {
  record(__func__, rec().handle_name(request) + ", " + (reserved ? "reserved" : "null"));
  return scripted_result();
}

BOOL WinHttpQueryDataAvailable(HINTERNET request, DWORD* available) {
  record(__func__, rec().handle_name(request));
  if (!scripted_result()) return FALSE;
  RecordingWinHttp& r = rec();
  *available = r.next_piece < r.body_pieces.size()
                   ? static_cast<DWORD>(r.body_pieces[r.next_piece].size())
                   : 0;
  return TRUE;
}

BOOL WinHttpReadData(HINTERNET request, void* buffer, DWORD to_read, DWORD* read) {
  record(__func__, rec().handle_name(request) + ", " + std::to_string(to_read));
  RecordingWinHttp& r = rec();
  // A read fails when the script fails it, when the next piece's index equals failing_read, or
  // once no pieces are left.
  if (!scripted_result() || static_cast<int>(r.next_piece) == r.failing_read ||
      r.next_piece >= r.body_pieces.size()) {
    SetLastError(ERROR_WINHTTP_CONNECTION_ERROR);
    return FALSE;
  }
  // Each successful read uses up one whole piece and copies at most to_read bytes of it.
  const std::string& piece = r.body_pieces[r.next_piece++];
  const DWORD count = std::min<DWORD>(to_read, static_cast<DWORD>(piece.size()));
  std::memcpy(buffer, piece.data(), count);
  *read = count;
  return TRUE;
}

// Two calls: the size (bytes, terminator included) with ERROR_INSUFFICIENT_BUFFER, then
// the text.
BOOL WinHttpQueryHeaders(HINTERNET request, DWORD level, LPCWSTR name, void* buffer, DWORD* length,
                         DWORD* index) {
  // *length is read for the log before any check, so the caller must pass a valid length pointer.
  record(__func__, rec().handle_name(request) + ", " + std::to_string(level) + ", " + quoted(name) +
                       ", " + (buffer ? "buffer" : "null") + ", " + std::to_string(*length) + ", " +
                       (index ? std::to_string(*index) : std::string("null")));
  if (!scripted_result()) return FALSE;
  const std::u16string& headers = rec().raw_headers;
  // Size in bytes with the terminator: a 10-unit header block needs 22 bytes.
  const DWORD needed = static_cast<DWORD>((headers.size() + 1) * 2);
  if (!buffer || *length < needed) {
    *length = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, headers.c_str(), needed);
  *length = needed - 2;
  return TRUE;
}

BOOL WinHttpCloseHandle(HINTERNET handle) {
  record(__func__, rec().handle_name(handle));
  return rec().close_handle(handle);
}

// Each entry of WINHTTP_FUNCTION_LIST expands to its bare name, so the table lists these fakes in
// the list's order.
const WinHttpFunctions kRecordingTable = {
#define RECORDING_ENTRY(result, name, parameters) name,
    WINHTTP_FUNCTION_LIST(RECORDING_ENTRY)
#undef RECORDING_ENTRY
};

}  // namespace

RecordingWinHttp::RecordingWinHttp() : installed_(&kRecordingTable) {
  current_recorder = this;
}

RecordingWinHttp::~RecordingWinHttp() {
  current_recorder = nullptr;
}

RecordingWinHttp& RecordingWinHttp::current() {
  // Dereferences the pointer the constructor stored, so it needs a live recorder.
  return *current_recorder;
}

std::vector<std::string> RecordingWinHttp::call_names() const {
  std::vector<std::string> names;
  // Keeps the text before the first '(', for example "WinHttpOpen" from "WinHttpOpen(null, 0,
  // ...)".
  for (const std::string& call : calls) names.push_back(call.substr(0, call.find('(')));
  return names;
}

std::vector<std::string> RecordingWinHttp::calls_named(const std::string& name) const {
  std::vector<std::string> found;
  for (const std::string& call : calls) {
    // The match includes the '(', so asking for "WinHttpOpen" does not also return the
    // WinHttpOpenRequest lines.
    if (call.compare(0, name.size() + 1, name + "(") == 0) found.push_back(call);
  }
  return found;
}

HINTERNET RecordingWinHttp::open_handle(const std::string& kind) {
  // A fixed base plus a running count gives every handle a distinct value that is never null.
  HINTERNET handle = reinterpret_cast<HINTERNET>(0x1000 + ++handles_made_);
  open_[handle] = kind;
  // names_ keeps the kind after the handle is closed, so later log lines can still name it.
  names_[handle] = kind;
  return handle;
}

bool RecordingWinHttp::close_handle(HINTERNET handle) {
  // Closing an unknown or already closed handle erases nothing and returns false.
  return open_.erase(handle) == 1;
}

std::string RecordingWinHttp::handle_name(HINTERNET handle) const {
  const auto found = names_.find(handle);
  // A handle never opened, including null, logs as "null".
  return found == names_.end() ? std::string("null") : found->second;
}
