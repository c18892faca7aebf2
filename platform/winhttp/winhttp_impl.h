#pragma once
// The libcurl-backed implementations of the interface's functions, reached by name through
// winhttp_symbol() and the table of winhttp_functions().
#include "platform/winhttp/winhttp.h"

namespace winhttp_impl {

#define WINHTTP_DECLARATION(result, name, parameters) result name parameters;
WINHTTP_FUNCTION_LIST(WINHTTP_DECLARATION)
#undef WINHTTP_DECLARATION

}  // namespace winhttp_impl
