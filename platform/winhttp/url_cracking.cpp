// WinHttpCrackUrl: splits an http or https address into its parts.
#include <algorithm>
#include <string_view>

#include "platform/base/ascii_text.h"
#include "platform/base/last_error.h"
#include "platform/winhttp/winhttp_impl.h"

namespace winhttp_impl {
namespace {

// Hands one part to the caller: a pointer into the address and its length when the caller's
// pointer is null and its length non-zero (a part that is absent comes back as null), a
// NUL-terminated copy into the caller's buffer when both are set; nothing when the length is 0.
bool give_part(std::u16string_view part, LPWSTR& pointer, DWORD& length) {
  if (length == 0) return true;
  if (pointer == nullptr) {
    pointer = const_cast<LPWSTR>(part.data());
    length = static_cast<DWORD>(part.size());
    return true;
  }
  if (length <= part.size()) {
    length = static_cast<DWORD>(part.size() + 1);
    return false;
  }
  std::copy(part.begin(), part.end(), pointer);
  pointer[part.size()] = u'\0';
  length = static_cast<DWORD>(part.size());
  return true;
}

bool is_port(std::u16string_view text, INTERNET_PORT& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<INTERNET_PORT>(value);
  return true;
}

// Host names may not hold blanks, controls or the characters that end an authority.
bool is_host(std::u16string_view host) {
  if (host.empty()) return false;
  if (host.front() == u'[') return host.size() > 2 && host.back() == u']';
  return std::none_of(host.begin(), host.end(), [](char16_t c) {
    return c <= u' ' || c == 0x7F || c == u'[' || c == u']' || c == u'\\';
  });
}

// The parts of an address, each a view into it.
struct AddressParts {
  std::u16string_view scheme;
  INTERNET_SCHEME scheme_number = INTERNET_SCHEME_HTTP;
  INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
  std::u16string_view user;
  std::u16string_view password;
  std::u16string_view host;
  std::u16string_view path;
  std::u16string_view extra;  // the query and fragment
};

// The scheme's number and default port; false for a scheme other than http and https.
bool known_scheme(std::u16string_view scheme, AddressParts& parts) {
  if (ascii_equal_ignoring_case(scheme, u"http")) {
    parts.scheme_number = INTERNET_SCHEME_HTTP;
    parts.port = INTERNET_DEFAULT_HTTP_PORT;
  } else if (ascii_equal_ignoring_case(scheme, u"https")) {
    parts.scheme_number = INTERNET_SCHEME_HTTPS;
    parts.port = INTERNET_DEFAULT_HTTPS_PORT;
  } else {
    return false;
  }
  return true;
}

// Splits "user:password@host:port" into its parts; false when the port or host is invalid.
bool split_authority(std::u16string_view authority, AddressParts& parts) {
  std::u16string_view host_and_port = authority;
  if (const auto at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    const std::u16string_view user_info = authority.substr(0, at);
    host_and_port = authority.substr(at + 1);
    const auto colon = user_info.find(u':');
    parts.user = user_info.substr(0, colon);
    if (colon != std::u16string_view::npos) parts.password = user_info.substr(colon + 1);
  }
  parts.host = host_and_port;
  const auto port_colon = host_and_port.rfind(u':');
  if (port_colon != std::u16string_view::npos &&
      host_and_port.find(u']', port_colon) == std::u16string_view::npos) {
    parts.host = host_and_port.substr(0, port_colon);
    if (!is_port(host_and_port.substr(port_colon + 1), parts.port)) return false;
  }
  return is_host(parts.host);
}

// Splits an address into its parts; ERROR_SUCCESS or the error the interface reports.
DWORD split_address(std::u16string_view address, AddressParts& parts) {
  const auto scheme_end = address.find(u"://");
  if (scheme_end == std::u16string_view::npos) return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
  parts.scheme = address.substr(0, scheme_end);
  if (!known_scheme(parts.scheme, parts)) return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;

  const std::u16string_view rest = address.substr(scheme_end + 3);
  const std::u16string_view authority = rest.substr(0, rest.find_first_of(u"/?#"));
  const std::u16string_view after_authority = rest.substr(authority.size());
  parts.path = after_authority.substr(0, after_authority.find_first_of(u"?#"));
  parts.extra = after_authority.substr(parts.path.size());
  return split_authority(authority, parts) ? ERROR_SUCCESS : ERROR_WINHTTP_INVALID_URL;
}

}  // namespace

BOOL WinHttpCrackUrl(LPCWSTR url, DWORD url_length, DWORD flags, URL_COMPONENTS* components) {
  if (url == nullptr || components == nullptr ||
      components->dwStructSize != sizeof(URL_COMPONENTS) || flags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string_view address =
      url_length == 0 ? std::u16string_view(url) : std::u16string_view(url, url_length);
  AddressParts parts;
  if (const DWORD error = split_address(address, parts); error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  components->nScheme = parts.scheme_number;
  components->nPort = parts.port;
  auto& c = *components;
  const bool all_fit = give_part(parts.scheme, c.lpszScheme, c.dwSchemeLength) &
                       give_part(parts.host, c.lpszHostName, c.dwHostNameLength) &
                       give_part(parts.user, c.lpszUserName, c.dwUserNameLength) &
                       give_part(parts.password, c.lpszPassword, c.dwPasswordLength) &
                       give_part(parts.path, c.lpszUrlPath, c.dwUrlPathLength) &
                       give_part(parts.extra, c.lpszExtraInfo, c.dwExtraInfoLength);
  if (!all_fit) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

}  // namespace winhttp_impl
