// One call of web_access on the address given, as a process of its own for the page path
// benchmark; exits with 0 when a page came back.
#include "web/web_access.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const Text page = web_access({.address = argv[1]});
  return page.empty() ? 1 : 0;
}
