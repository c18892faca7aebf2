// On Windows the interface is the system's WinHTTP, whose functions are found by name in
// "Winhttp.dll" when the table is first bound.
#include "platform/base/system_library.h"
#include "platform/winhttp/winhttp.h"

WinHttpProc winhttp_symbol(const char* name) {
  return system_library_symbol(u"Winhttp.dll", name);
}
