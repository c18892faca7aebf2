#include "app/cli/command_line_options.h"

#include <getopt.h>

#include <charconv>
#include <string>

#include "app/command/download_batch.h"

namespace {

// In the short options: "-" hands over every link in its place (as the value of option 1),
// whatever POSIXLY_CORRECT says; ":" reports a missing value as ':' instead of printing.
// --no-tags, --again and --failed have no short form.
constexpr int no_tags_option = 256;
constexpr int again_option = 257;
constexpr int failed_option = 258;
constexpr char short_options[] = "-:hvo:i:j:";
constexpr option long_options[] = {{"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, 'v'},
                                   {"output", required_argument, nullptr, 'o'},
                                   {"input", required_argument, nullptr, 'i'},
                                   {"jobs", required_argument, nullptr, 'j'},
                                   {"no-tags", no_argument, nullptr, no_tags_option},
                                   {"again", no_argument, nullptr, again_option},
                                   {"failed", required_argument, nullptr, failed_option},
                                   {nullptr, 0, nullptr, 0}};
constexpr int link_in_place = 1;

// The option in the argument that getopt_long read last, as written.
std::string last_option_read(char** argv) {
  const std::string written = argv[optind - 1];
  return written.substr(0, written.find('='));
}

// Why getopt_long refused the option it read last: an unknown long option, a long one given
// a value it takes none of ("--help=yes"), or an unknown short one, perhaps among others
// ("-hx").
std::string refusal(char** argv) {
  const std::string written = last_option_read(argv);
  if (optopt == 0) return "unknown option " + written;
  for (const option& known : long_options) {
    if (known.name != nullptr && known.val == optopt && written == std::string("--") + known.name) {
      return written + " takes no value";
    }
  }
  return std::string("unknown option -") + static_cast<char>(optopt);
}

// The number of songs saved at once, from 1 to most_jobs; 0 when `value` is none of them.
int jobs_value(std::string_view value) {
  int jobs = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (error != std::errc() || end != value.data() + value.size()) return 0;
  return jobs >= 1 && jobs <= most_jobs ? jobs : 0;
}

}  // namespace

const std::string_view command_line_usage =
    "Usage: songsaver [options] LINK...\n"
    "Saves the songs of the karaoke-sharing service, given their share links, as\n"
    "\"<title>.mp3\". Without links the window opens.\n"
    "\n"
    "Options:\n"
    "  -h, --help           Show this help.\n"
    "  -v, --version        Show the version.\n"
    "  -o, --output <DIR>   Save the songs in <DIR> (default: the current directory).\n"
    "  -i, --input <FILE>   Read links from <FILE>, one a line (- for standard input);\n"
    "                       blank lines and lines starting with # are skipped.\n"
    "  -j, --jobs <N>       Save up to <N> songs at once, 1 to 6 (default: 6).\n"
    "  --again              Download every song, also those saved before and still\n"
    "                       there unchanged (by default they are skipped).\n"
    "  --failed <FILE>      Write the links that failed to <FILE>, one a line, ready\n"
    "                       for -i.\n"
    "  --no-tags            Save each song exactly as the server sent it, without its\n"
    "                       title, singer and cover written into it.\n"
    "\n"
    "Arguments:\n"
    "  LINK...              A song's share link, or a share message with one.\n";

CommandLineOptions read_command_line_options(int argc, char** argv) {
  CommandLineOptions options;
  optind = 0;  // a fresh scan, even after an earlier one
  for (int found; (found = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1;) {
    switch (found) {
      case link_in_place:
        options.links.emplace_back(optarg);
        break;
      case 'h':
        options.help = true;
        break;
      case 'v':
        options.version = true;
        break;
      case 'o':
        options.output = optarg;
        break;
      case 'i':
        options.input = optarg;
        break;
      case 'j':
        options.jobs = jobs_value(optarg);
        if (options.jobs == 0) {
          options.error = "invalid number of jobs '" + std::string(optarg) + "' (1 to " +
                          std::to_string(most_jobs) + ")";
          return options;
        }
        break;
      case no_tags_option:
        options.no_tags = true;
        break;
      case again_option:
        options.again = true;
        break;
      case failed_option:
        options.failed = optarg;
        break;
      case ':':
        options.error = "missing value after " + last_option_read(argv);
        return options;
      default:
        options.error = refusal(argv);
        return options;
    }
  }
  for (int index = optind; index < argc; ++index) options.links.emplace_back(argv[index]);
  return options;
}
