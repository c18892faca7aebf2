// How the command line reads its options and links.
#include "app/cli/command_line_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Builds argv as main receives it: the program's name first, then pointers into the strings of the
// by-value vector, which outlive the call, then a trailing null. argc does not count the null.
CommandLineOptions read(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "songsaver");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return read_command_line_options(static_cast<int>(arguments.size()), argv.data());
}

// Options may come before, between or after links. A value may be the next argument, may be joined
// to a short option, or may follow = on a long one. Text with spaces and words around a link stays
// one link. Everything after -- is a link, and a repeated option keeps its last value.
TEST(CommandLineOptions, ReadsOptionsAndLinksInAnyOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> links;
    std::optional<std::string> output;
    std::optional<std::string> input;
  };
  const Case cases[] = {
      {"links only", {"http://a/1", "http://a/2"}, {"http://a/1", "http://a/2"}, {}, {}},
      {"value as the next argument", {"-o", "songs", "http://a/1"}, {"http://a/1"}, "songs", {}},
      {"value joined to the short option", {"-osongs", "-i-"}, {}, "songs", "-"},
      {"long options, value after =",
       {"--output=my songs", "--input", "list"},
       {},
       "my songs",
       "list"},
      {"options after links",
       {"http://a/1", "-o", "songs", "http://a/2"},
       {"http://a/1", "http://a/2"},
       "songs",
       {}},
      {"a share message with words",
       {"快来听 http://a/1 来自全民K歌"},
       {"快来听 http://a/1 来自全民K歌"},
       {},
       {}},
      {"a link after -- may start with a dash",
       {"-o", "d", "--", "-weird", "-o"},
       {"-weird", "-o"},
       "d",
       {}},
      {"the last value counts", {"-o", "one", "-o", "two"}, {}, "two", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLineOptions options = read(c.arguments);
    // An empty error means the arguments were read without a usage error.
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.links, c.links);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.input, c.input);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
  }
  EXPECT_TRUE(read({"http://a/1", "--no-tags"}).no_tags);
  EXPECT_FALSE(read({"http://a/1"}).no_tags);
  EXPECT_TRUE(read({"-h"}).help);
  EXPECT_TRUE(read({"--version"}).version);
  // 0 means -j was not given at all.
  EXPECT_EQ(read({"http://a/1"}).jobs, 0) << "not given";
  EXPECT_EQ(read({"-j3", "http://a/1"}).jobs, 3);
  EXPECT_EQ(read({"--jobs", "6", "http://a/1"}).jobs, 6);
  EXPECT_TRUE(read({"--again", "http://a/1"}).again);
  EXPECT_FALSE(read({"http://a/1"}).again);
  EXPECT_EQ(read({"--failed=failed.txt", "http://a/1"}).failed, "failed.txt");
}

// The error names the option as written; within bundled short options it names the first unknown
// letter, so -platform fails at -p. Jobs must be 1 to 6, and the rejected value is quoted.
TEST(CommandLineOptions, AUsageErrorNamesTheOption) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* error;
  };
  const Case cases[] = {
      {"unknown long option", {"--bogus=1", "http://a/1"}, "unknown option --bogus"},
      {"unknown short option", {"-x"}, "unknown option -x"},
      {"unknown among short options", {"-hx"}, "unknown option -x"},
      {"a Qt option among links", {"-platform", "offscreen", "http://a/1"}, "unknown option -p"},
      {"short option without its value", {"http://a/1", "-o"}, "missing value after -o"},
      {"long option without its value", {"--input"}, "missing value after --input"},
      {"a value for a flag", {"--help=yes"}, "--help takes no value"},
      {"a value for a long-only flag", {"--no-tags=yes"}, "--no-tags takes no value"},
      {"no jobs", {"-j", "0"}, "invalid number of jobs '0' (1 to 6)"},
      {"more jobs than connections to a host", {"--jobs=7"}, "invalid number of jobs '7' (1 to 6)"},
      {"jobs not a number", {"-j", "3x"}, "invalid number of jobs '3x' (1 to 6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.arguments).error, c.error);
  }
}

}  // namespace
