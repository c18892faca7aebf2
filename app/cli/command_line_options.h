#pragma once
// The options of `songsaver [OPTIONS] LINK...`, read from the arguments, and the usage text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLineOptions {
  std::vector<std::string> links;     // in the order given
  std::optional<std::string> output;  // -o, --output DIR
  std::optional<std::string> input;   // -i, --input FILE
  std::optional<std::string> failed;  // --failed FILE
  int jobs = 0;                       // -j, --jobs N; 0 when not given
  bool no_tags = false;               // --no-tags
  bool again = false;                 // --again
  bool help = false;                  // -h, --help
  bool version = false;               // -v, --version
  std::string error;                  // a usage error ("unknown option --bogus"); empty if none
};

// Options and links may come in any order; "--" ends the options, so a link after it may
// start with "-". An option's value follows it as the next argument, joined to a short
// option ("-oDIR") or after "=" ("--output=DIR").
CommandLineOptions read_command_line_options(int argc, char** argv);

// What --help prints, and a usage error after its message.
extern const std::string_view command_line_usage;
