#include "web/capture_response.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/base/large_pages.h"
#include "platform/com/com_init.h"
#include "text/bytes_ops.h"
#include "text/conversion.h"
#include "text/text_between.h"
#include "text/text_ops.h"
#include "web/code_page_recoding.h"
#include "web/event_pump.h"
#include "web/merge_cookies.h"

namespace {

// The raw response headers by the two-call protocol: first the size, then the text.
std::optional<Text> read_raw_headers(const WinHttpFunctions& api, HINTERNET request) {
  DWORD size = 0;
  DWORD index = 0;
  Bytes buffer;
  api.WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, buffer.data(), &size,
                          &index);
  buffer = blank_bytes(static_cast<std::int32_t>(size));
  index = 0;
  if (!api.WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, buffer.data(),
                               &size, &index)) {
    return std::nullopt;
  }
  return unicode_to_ansi(buffer);
}

// The status line's text after the protocol and version ("200 OK"); empty when no CR LF
// ends it.
Text status_line_text(const Text& headers) {
  return text_mid(headers, 10, find_text(headers, "\r\n", 10) - 10);
}

// The cookie a Set-Cookie line carries: its first member.
Text cookie_of(const Text& line) {
  const Text cookie = find_text(line, ";") == -1 ? replace_text(line, "Set-Cookie:", std::nullopt,
                                                                std::nullopt, std::nullopt, false)
                                                 : text_between(line, "Set-Cookie:", ";");
  return trim_text(cookie);
}

// The bytes up to the first zero byte, as a Text holds no zero byte; the string's own
// buffer is kept.
Text text_up_to_zero(ResponseBody body) {
  body.bytes.resize(body.text_length);
  return std::move(body.bytes);
}

std::string_view as_chars(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The body decoded from `charset` by the stream component. The stream receives the bytes
// through the VARIANT, which gives them up once the stream has its copy. A stream that
// cannot be made, or that takes no "Charset" (it does not know the charset, or, as under
// Wine, no member by name), leaves the decoding to the system's code pages; where they do not
// know the charset either, the page is the body as read. The page is empty when reading fails.
Text recode(ResponseBody response_body, const Text& charset, CaptureObjects& objects) {
  if (!automation_create(objects.stream, "Adodb.Stream")) {
    std::optional<Text> recoded = recode_with_code_page(response_body.bytes, charset);
    return recoded ? std::move(*recoded) : text_up_to_zero(std::move(response_body));
  }
  const std::string& body = response_body.bytes;
  Bytes bytes;
  bytes.reserve(body.size());
  prefer_large_pages(bytes.data(), bytes.capacity());
  const auto* body_bytes = reinterpret_cast<const std::uint8_t*>(body.data());
  bytes.assign(body_bytes, body_bytes + body.size());
  variant_assign(objects.body, std::move(bytes));
  // The VARIANT holds the bytes now.
  std::string().swap(response_body.bytes);
  automation_set(objects.stream, "Type", std::int32_t{1});  // binary
  automation_set(objects.stream, "Mode", std::int32_t{3});  // read and write
  automation_call(objects.stream, "Open");
  automation_call(objects.stream, "Write", objects.body);
  automation_set(objects.stream, "Position", std::int32_t{0});
  automation_set(objects.stream, "Type", std::int32_t{2});  // text
  // Without its charset the stream would decode with the one it had, and the page would turn
  // into garbage.
  Text recoded;
  if (automation_set(objects.stream, "Charset", charset)) {
    variant_clear(objects.body);  // the stream holds the bytes now
    recoded = automation_call_text(objects.stream, "ReadText");
  } else {
    const Bytes& body_bytes = *objects.body.as_bytes();
    std::optional<Text> by_code_page = recode_with_code_page(as_chars(body_bytes), charset);
    recoded = by_code_page ? std::move(*by_code_page) : bytes_to_text(body_bytes);
  }
  automation_call(objects.stream, "Close");
  automation_release(objects.stream);
  variant_clear(objects.body);
  return recoded;
}

}  // namespace

Text capture_response(const WinHttpFunctions& api, HINTERNET request, ResponseBody response_body,
                      const WebAccessParams& params, CaptureObjects& objects) {
  const std::optional<Text> raw_headers = read_raw_headers(api, request);
  if (!raw_headers) return Text();

  // Every spelling of the header name becomes "Set-Cookie", in the returned headers too.
  const Text headers = replace_text(*raw_headers, "Set-Cookie", Text("Set-Cookie"), std::nullopt,
                                    std::nullopt, false);
  if (params.status_text) *params.status_text = status_line_text(*raw_headers);
  if (params.returned_headers) *params.returned_headers = headers;

  // The returned cookies start empty, so a variable reused from an earlier call does not
  // carry that call's cookies.
  Text returned_cookies;
  const TextArray lines = split_text(headers, "\r\n");
  for (std::int32_t number = 1; number <= array_size(lines); ++number) {
    const Text line = array_item(lines, number);
    if (find_text(line, "Set-Cookie") != -1) {
      returned_cookies = join_text(std::move(returned_cookies), cookie_of(line), "; ");
    }
    if (params.redirect_address && compare_text(text_left(line, 10), "Location: ", false) == 0) {
      *params.redirect_address = text_mid(line, 11, text_length(line) - 10);
    }
    pump_events();
  }
  returned_cookies = text_left(returned_cookies, text_length(returned_cookies) - 2);
  if (params.cookies) merge_cookies(*params.cookies, returned_cookies);
  if (params.returned_cookies) *params.returned_cookies = returned_cookies;
  if (params.returned_bytes) {
    *params.returned_bytes = Bytes(response_body.bytes.begin(), response_body.bytes.end());
  }

  // The charset is looked for in the page's first 1024 bytes.
  const Text page_start =
      response_body.bytes.substr(0, std::min<std::size_t>(response_body.text_length, 1024));
  std::optional<Text> page_text;
  const ComInitialization com;
  if (objects.regex.create("<meta.+?charset=[^\\w]?([-\\w]+)", page_start)) {
    const Text declared_charset = objects.regex.submatch_text(1, 1);
    if (!declared_charset.empty() && declared_charset != "gbk" && declared_charset != "gb2312") {
      page_text = recode(std::move(response_body), declared_charset, objects);
    }
    pump_events();
  }
  return page_text ? std::move(*page_text) : text_up_to_zero(std::move(response_body));
}
