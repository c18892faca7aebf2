#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "app/command/places/user_folders.h"

namespace {

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string password_database_home() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

// A value of user-dirs.dirs as the shell reads it: quotes removed, a backslash keeping the
// character after it.
std::string unquoted(std::string_view value) {
  std::string plain;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '"') continue;
    if (value[at] == '\\' && at + 1 < value.size()) ++at;
    plain += value[at];
  }
  return plain;
}

// The music folder that xdg-user-dirs configured in "$XDG_CONFIG_HOME/user-dirs.dirs", a
// shell file whose lines read XDG_MUSIC_DIR="$HOME/Music" or XDG_MUSIC_DIR="/a/path"; empty
// when it names none, or one of another form (which the format does not allow).
std::string configured_music_folder(const std::string& home) {
  std::string config = environment_value("XDG_CONFIG_HOME");
  if (!config.starts_with('/')) config = home + "/.config";
  std::ifstream file(config + "/user-dirs.dirs");
  constexpr std::string_view key = "XDG_MUSIC_DIR=";
  std::string folder;
  // As in the shell, the last assignment counts.
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(key)) continue;
    const std::string value = unquoted(std::string_view(line).substr(key.size()));
    if (value.starts_with("$HOME/") || value == "$HOME") {
      folder = home + value.substr(5);
    } else {
      folder = value.starts_with('/') ? value : std::string();
    }
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string home_folder() {
  std::string home = environment_value("HOME");
  return home.empty() ? password_database_home() : home;
}

std::string music_folder() {
  const std::string home = home_folder();
  if (home.empty()) return {};
  const std::string configured = configured_music_folder(home);
  return configured.empty() ? home + "/Music" : configured;
}

std::string state_folder() {
  // Only an absolute XDG_STATE_HOME counts; a relative one would move with the current folder.
  std::string state = environment_value("XDG_STATE_HOME");
  if (!state.starts_with('/')) {
    // A relative home would put the state wherever the program happens to run.
    const std::string home = home_folder();
    if (!home.starts_with('/')) return {};
    state = home + "/.local/state";
  }
  while (state.size() > 1 && state.back() == '/') state.pop_back();
  return state;
}
