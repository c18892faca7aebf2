// Which arguments start the command line and which go on to the window.
#include "app/cli/command_line_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// wants_command_line must choose the command line for links, -i, help, version and even an unknown
// option, so that its usage text is printed. Qt options alone, with their values in any form, or
// no arguments at all must open the window.
TEST(CommandLineChoice, LinksAndOwnOptionsRunTheCommandLineQtOptionsOpenTheWindow) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    bool command_line;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"a link", {"http://127.0.0.1/s"}, true},
      {"standard input as a link list", {"-i", "-"}, true},
      {"a Qt option and its value", {"-platform", "offscreen"}, false},
      {"a Qt option with two dashes", {"--style", "fusion"}, false},
      {"a Qt option with its value after =", {"-qwindowtitle=x"}, false},
      {"a Qt flag", {"-reverse"}, false},
      {"a Qt option, then a link", {"-platform", "offscreen", "http://127.0.0.1/s"}, true},
      {"help", {"-h"}, true},
      {"version", {"--version"}, true},
      {"an unknown option gets the usage text", {"--bogus"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The program's name is put first here, so each case lists only the user's arguments.
    std::vector<const char*> argv{"songsaver"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(wants_command_line(static_cast<int>(argv.size()), argv.data()), c.command_line);
  }
}

}  // namespace
