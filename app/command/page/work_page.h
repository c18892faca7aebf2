#pragma once
// What a share page says of its work: its title and media address as the page means them.
#include <optional>
#include <string>

#include "text/types.h"

struct WorkPage {
  Text title;                 // HTML character references decoded
  std::string media_address;  // UTF-8, JSON escapes decoded
};

// The work on `share_page`; nullopt for a page without the work's "vkey", which only the page
// of an existing work carries.
std::optional<WorkPage> read_work_page(const Text& share_page);

// The status code a status text begins with ("404" of "404 Not Found"); 0 when it begins with
// none, as when the response's head could not be read.
long status_code(const Text& status_text);
