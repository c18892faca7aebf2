#pragma once
// Whether a response continues a body that broke off, so that the two parts make one
// version of it and never two.
#include <cstdint>
#include <string>

#include "platform/inet/media_client.h"

// What a later request sends as "If-Range" to get the rest of the body `head` began: its
// strong ETag, else its Last-Modified date; empty when it has neither, and the body can then
// only be fetched again from its first byte.
std::string resume_validator(const MediaHead& head);

// Whether `head` answers a request for the body from `first_byte` on, sent with `validator`,
// with exactly the rest of that same body: a 206 whose Content-Range starts at `first_byte`
// and runs to the end of a body `whole_length` bytes long (-1 when that was not known), from
// a version with that same validator.
bool continues_body(const MediaHead& head, std::int64_t first_byte, const std::string& validator,
                    std::int64_t whole_length);
