/*
 * Decides, from the arguments after the program name, whether the program runs as a command line
 * or opens its window. Each argument is checked in turn: a bare word, "-" or "--" picks the
 * command line, and so does any dash option whose name is not one of Qt's. Qt's flags are stepped
 * over, and so are Qt's valued options together with their values. The result is false only when
 * every argument belongs to Qt, and also when there are no arguments, so the window opens.
 */
#include "app/cli/command_line_choice.h"

#include <algorithm>
#include <string_view>

namespace {

// Qt's options for a GUI application (QGuiApplication, QApplication and the X11 platform),
// each written with one dash or two.
constexpr std::string_view qt_options_with_value[] = {"platform",
                                                      "platformpluginpath",
                                                      "platformtheme",
                                                      "plugin",
                                                      "qwindowgeometry",
                                                      "geometry",
                                                      "qwindowicon",
                                                      "icon",
                                                      "qwindowtitle",
                                                      "title",
                                                      "display",
                                                      "style",
                                                      "stylesheet",
                                                      "session",
                                                      "name",
                                                      "visual",
                                                      "qmljsdebugger",
                                                      "fn",
                                                      "font",
                                                      "bg",
                                                      "background",
                                                      "fg",
                                                      "foreground",
                                                      "btn",
                                                      "button",
                                                      "im",
                                                      "inputstyle",
                                                      "ncols"};
// Qt options that take no value, so the argument after one of these is checked as usual.
constexpr std::string_view qt_flags[] = {"reverse", "widgetcount", "nograb", "dograb",
                                         "sync",    "testability", "cmap"};

// A linear search that works for both lists; the name must match an entry exactly, including case.
bool listed(std::string_view name, const auto& list) {
  return std::ranges::find(list, name) != std::end(list);
}

}  // namespace

bool wants_command_line(int argc, const char* const* argv) {
  for (int index = 1; index < argc; ++index) {
    std::string_view argument = argv[index];
    // A link, "-" or "--" can only belong to the command line, so there is no need to look any
    // further.
    if (!argument.starts_with('-') || argument == "-" || argument == "--") return true;
    // Drops one or two dashes, so "-platform" and "--platform" give the same name; "---platform"
    // keeps a dash and is then unknown.
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    if (listed(name, qt_flags)) continue;
    if (!listed(name, qt_options_with_value)) return true;
    // "-platform offscreen" skips "offscreen", while "--platform=offscreen" carries its value
    // inside; when the value is missing at the end, the loop simply ends.
    if (equals == std::string_view::npos) ++index;  // its value follows
  }
  return false;
}
