#pragma once
// A hint for large buffers that are about to be filled: backed by large pages, a buffer of
// many megabytes costs a few hundred page faults to fill instead of thousands.
#include <cstddef>

// Asks the system to back the whole large pages inside [data, data + size) with large
// pages where it offers them; does nothing where it does not. Only a hint: the memory
// behaves as before.
void prefer_large_pages(void* data, std::size_t size);
