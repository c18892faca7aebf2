#pragma once
// Functions of the system's libraries, looked up by name at run time (Windows).
using SystemProc = void (*)();

// The function `name` of the system library `library` ("Winhttp.dll"), to be cast to its
// type. The library is loaded on first use and stays loaded until the process ends.
// Null when the library cannot be loaded or has no function of that name.
SystemProc system_library_symbol(const char16_t* library, const char* name);
