// Where the song goes when the program may not write beside itself.
#include "app/command/places/save_folder.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.h"

namespace {

// Each test gets a fresh temporary directory that also serves as the home folder; path names an
// entry inside it.
class SaveFolderTest : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return (home_.path() / name).string(); }

  TemporaryDirectory home_;
};

TEST_F(SaveFolderTest, TheRunDirectoryWhenItIsWritable) {
  // Fields in order: run directory, whether it may be written, music folder, home folder.
  const SaveFolderPlaces places{path("program"), true, path("Music"), home_.path().string()};
  EXPECT_EQ(choose_save_folder(places), path("program"));
  EXPECT_FALSE(std::filesystem::exists(path("Music"))) << "the music folder is left alone";
}

TEST_F(SaveFolderTest, TheMusicFolderCreatedWhenMissing) {
  // Two levels below a home that starts empty, so choosing it must create the missing parent as
  // well.
  const std::string music = path("Music/Songs");
  const SaveFolderPlaces places{path("program"), false, music, home_.path().string()};
  EXPECT_EQ(choose_save_folder(places), music);
  EXPECT_TRUE(std::filesystem::is_directory(music));
  EXPECT_EQ(choose_save_folder(places), music) << "and when it exists";
}

TEST_F(SaveFolderTest, TheHomeFolderWhenThereIsNoUsableMusicFolder) {
  // A plain file that the second case puts where the music folder goes and the third tries to
  // create a folder beneath.
  write_test_file(path("not-a-folder"), "");
  struct Case {
    const char* name;
    std::string music;
  };
  const Case cases[] = {
      {"none named", ""},
      {"a file stands where the folder goes", path("not-a-folder")},
      {"cannot be created under a file", path("not-a-folder/Music")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SaveFolderPlaces places{path("program"), false, c.music, home_.path().string()};
    EXPECT_EQ(choose_save_folder(places), home_.path().string());
  }
}

TEST_F(SaveFolderTest, WritableDirectories) {
  write_test_file(path("file"), "");
  EXPECT_TRUE(is_writable_directory(home_.path().string()));
  // Both a missing path and a regular file count as not writable directories.
  EXPECT_FALSE(is_writable_directory(path("missing")));
  EXPECT_FALSE(is_writable_directory(path("file")));
}

}  // namespace
