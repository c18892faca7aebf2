/*
 * Sets libcurl up once per process and grows header lists kept in owning handles.
 */
#include "platform/curl/curl_handles.h"

bool curl_library_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

bool append_header(CurlSlist& list, const char* line) {
  curl_slist* extended = curl_slist_append(list.get(), line);
  if (extended == nullptr) return false;
  // For a non-empty list libcurl returns the same head, so releasing first keeps reset from
  // freeing it; on failure the list stays as it was.
  list.release();
  list.reset(extended);
  return true;
}
