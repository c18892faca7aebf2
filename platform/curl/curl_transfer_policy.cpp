#include "platform/curl/curl_transfer_policy.h"

#include <mutex>

#include "platform/curl/curl_option_setter.h"

namespace {

std::mutex extra_ca_mutex;
std::string extra_ca_file;

std::string trusted_extra_ca_file() {
  std::lock_guard lock(extra_ca_mutex);
  return extra_ca_file;
}

constexpr long maximum_redirects = 10;
// libcurl's receive buffer: large enough that big bodies cost few callbacks.
constexpr long receive_buffer_size = 256 * 1024;
// Where the system keeps its trusted certificates, one file per hash.
constexpr const char* system_ca_directory = "/etc/ssl/certs";

}  // namespace

bool apply_transfer_policy(CURL* handle, bool secure_origin, bool follow_redirects) {
  CurlOptionSetter set(handle);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  // An empty proxy name also keeps libcurl from reading the proxy environment.
  set(CURLOPT_PROXY, "");
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_FOLLOWLOCATION, follow_redirects ? 1L : 0L);
  set(CURLOPT_MAXREDIRS, maximum_redirects);
  set(CURLOPT_REDIR_PROTOCOLS_STR, secure_origin ? "https" : "http,https");
  // Only a tuning: libcurl refuses a new size while it still holds the buffer of a failed
  // transfer on a reused handle, and the default size works as well, just more slowly.
  if (set.ok()) curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, receive_buffer_size);
  if (const std::string extra = trusted_extra_ca_file(); !extra.empty()) {
    set(CURLOPT_CAINFO, extra.c_str());
    set(CURLOPT_CAPATH, system_ca_directory);
  }
  return set.ok();
}

void trust_extra_ca_file(std::string path) {
  std::lock_guard lock(extra_ca_mutex);
  extra_ca_file = std::move(path);
}
