// The user's folders: the home folder from the environment or the password database, and the
// music folder as xdg-user-dirs configured it.
#include "app/command/places/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/app/scoped_environment.h"
#include "tests/support/temporary_directory.h"

namespace {

TEST(UserFolders, HomeIsTheEnvironmentsOrElseThePasswordDatabases) {
  {
    const ScopedEnvironment home("HOME", "/home/someone");
    EXPECT_EQ(home_folder(), "/home/someone");
  }
  // The expected fallback is the password database entry for the real user id.
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // Both an unset HOME (the empty optional) and an empty HOME must fall back to the database.
  for (const std::optional<std::string>& unset :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    const ScopedEnvironment home("HOME", unset);
    EXPECT_EQ(home_folder(), entry->pw_dir);
  }
}

TEST(UserFolders, MusicIsTheConfiguredXdgDirectory) {
  struct Case {
    const char* name;
    const char* user_dirs;  // the content of user-dirs.dirs; nullptr: no such file
    const char* expected;   // under the home folder, or absolute
  };
  // Expected values are suffixes of the temporary home, except the absolute /srv one. A relative
  // path falls back to Music, and "$HOME/" yields the home folder itself with its trailing slash
  // dropped, hence "".
  const Case cases[] = {
      {"none configured", nullptr, "/Music"},
      {"under home", "XDG_MUSIC_DIR=\"$HOME/音乐\"\n", "/音乐"},
      {"among other folders, after comments",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_MUSIC_DIR=\"$HOME/My Music\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
       "/My Music"},
      {"absolute, with a trailing slash", "XDG_MUSIC_DIR=\"/srv/music/\"\n", "/srv/music"},
      {"escaped as in the shell", "XDG_MUSIC_DIR=\"$HOME/say \\\"hi\\\"\"\n", "/say \"hi\""},
      {"the last assignment counts", "XDG_MUSIC_DIR=\"$HOME/old\"\nXDG_MUSIC_DIR=\"$HOME/new\"\n",
       "/new"},
      {"a relative path is no folder", "XDG_MUSIC_DIR=\"Music\"\n", "/Music"},
      {"home itself", "XDG_MUSIC_DIR=\"$HOME/\"\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TemporaryDirectory home;
    const std::string home_path = home.path().string();
    const ScopedEnvironment home_variable("HOME", home_path);
    // XDG_CONFIG_HOME is unset, so user-dirs.dirs is looked for under the home folder's .config.
    const ScopedEnvironment config_variable("XDG_CONFIG_HOME", std::nullopt);
    if (c.user_dirs != nullptr) {
      std::filesystem::create_directory(home.path() / ".config");
      write_test_file(home.path() / ".config/user-dirs.dirs", c.user_dirs);
    }
    const std::string expected = c.expected;
    // Only the absolute case starts with /srv; every other expected value is appended to this
    // run's home path.
    EXPECT_EQ(music_folder(), expected.starts_with("/srv") ? expected : home_path + expected);
  }
}

TEST(UserFolders, TheConfigurationFolderComesFromXdgConfigHome) {
  const TemporaryDirectory home;
  const TemporaryDirectory config;
  const ScopedEnvironment home_variable("HOME", home.path().string());
  const ScopedEnvironment config_variable("XDG_CONFIG_HOME", config.path().string());
  // The file is written straight into XDG_CONFIG_HOME with no .config under home, so music_folder
  // can only have found it there.
  write_test_file(config.path() / "user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Songs\"\n");
  EXPECT_EQ(music_folder(), home.path().string() + "/Songs");
}

}  // namespace
