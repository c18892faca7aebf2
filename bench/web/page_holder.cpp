// The least a program that returns a page has to do beyond the curl tool, as a second
// reference for the page path benchmark: libcurl receives the body, in pieces as large as
// web_access takes, into one buffer sized from the Content-Length, neither zero-filled nor
// grown, backed by large pages where the system offers them; each piece is copied out of
// libcurl's buffer once, and the buffer is searched for a zero byte once. Exits with 0 when
// a page came back.
//
//   page_holder URL
#include <cstring>
#include <memory>

#include "platform/base/large_pages.h"
#include "platform/curl/curl_handles.h"

namespace {

struct HeldBody {
  CURL* handle = nullptr;
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<HeldBody*>(user);
  const std::size_t piece = size * count;
  if (!body.bytes) {
    curl_off_t length = -1;
    curl_easy_getinfo(body.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 1) return CURL_WRITEFUNC_ERROR;  // the benchmark's pages all have one
    body.capacity = static_cast<std::size_t>(length);
    body.bytes.reset(new char[body.capacity]);
    prefer_large_pages(body.bytes.get(), body.capacity);
  }
  if (piece > body.capacity - body.size) return CURL_WRITEFUNC_ERROR;
  std::memcpy(body.bytes.get() + body.size, data, piece);
  body.size += piece;
  return piece;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !curl_library_ready()) return 2;
  const CurlEasy handle(curl_easy_init());
  if (!handle) return 2;
  HeldBody body{.handle = handle.get(), .bytes = {}};
  curl_easy_setopt(handle.get(), CURLOPT_URL, argv[1]);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, 256L * 1024);  // as web_access receives
  if (curl_easy_perform(handle.get()) != CURLE_OK || body.size == 0) return 1;
  // A page is held up to its first zero byte, as a text holds none; an empty page failed.
  const void* zero = std::memchr(body.bytes.get(), 0, body.size);
  return zero == body.bytes.get() ? 1 : 0;
}
