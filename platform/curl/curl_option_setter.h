#pragma once
// Sets a handle's options one after another until one fails; the first failure is kept and
// the options after it are not set.
#include <curl/curl.h>

class CurlOptionSetter {
 public:
  explicit CurlOptionSetter(CURL* easy) : easy_(easy) {}
  template <typename Value>
  void operator()(CURLoption option, Value value) {
    if (code_ == CURLE_OK) code_ = curl_easy_setopt(easy_, option, value);
  }
  CURLcode code() const { return code_; }
  bool ok() const { return code_ == CURLE_OK; }

 private:
  CURL* easy_;
  CURLcode code_ = CURLE_OK;
};
