/*
 * Checks the path helpers in two groups. The text rules for extension, directory and lower case
 * run on plain strings and touch no file. PathExists runs against real files, links and
 * directories in a temporary directory, with a child process where root's rights would hide the
 * effect of mode bits.
 */
#include "settings/path_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// What the three helpers must return for one path; withLog is the path after its extension is
// replaced by .log.
struct ExtensionCase {
  std::string path;
  std::string extension;
  std::string withLog;
  std::string directory;
};

TEST(PathRules, ExtensionReplacementAndDirectory) {
  const ExtensionCase cases[] = {
      {"/opt/velmora/velmora2", "", "/opt/velmora/velmora2.log", "/opt/velmora/"},
      {"velmora2.bin", ".bin", "velmora2.log", ""},
      {"v.1.2", ".2", "v.1.log", ""},
      {"name.tar.gz", ".gz", "name.tar.log", ""},
      {"dir/.hidden", "", "dir/.hidden.log", "dir/"},
      {".png", "", ".png.log", ""},
      {"dir/.png", "", "dir/.png.log", "dir/"},
      {"a.b/c", "", "a.b/c.log", "a.b/"},
      {"a.png/", "", "a.png/.log", "a.png/"},
      {"", "", ".log", ""},
      {"out.PNG", ".PNG", "out.log", ""},
      {"x.tar.png", ".png", "x.tar.log", ""},
      {"out.png.bak", ".bak", "out.png.log", ""},
      {"out.png ", ".png ", "out.log", ""},
      {"c:\\dir\\file.txt", ".txt", "c:\\dir\\file.log", "c:\\dir\\"},
      {"dir\\.png", "", "dir\\.png.log", "dir\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
    EXPECT_EQ(ReplaceExtension(c.path, ".log"), c.withLog) << c.path;
    EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
  }
}

// Lower-casing comes after the extension is cut off, so OUT.PNG gives .PNG and then .png. A
// trailing blank stays part of the extension and makes the comparison fail.
TEST(PathRules, OutputPathAcceptance) {
  const std::pair<std::string, bool> cases[] = {
      {"OUT.PNG", true},      {"x.PnG", true},   {"out.png", true},   {"out.png.bak", false},
      {"out.png ", false},    {"a.png/", false}, {".png", false},     {"dir/.png", false},
      {"dir.png/out", false}, {"", false},       {"d/pic.png", true},
  };
  for (const auto& [path, accepted] : cases) {
    EXPECT_EQ(AsciiLowerCase(ExtensionOf(path)) == ".png", accepted) << path;
  }
}

// @ and [ are the neighbours of A and Z in ASCII, ` and { those of a and z, so a range that is off
// by one shows up here. The last two bytes are a UTF-8 capital, which must pass unchanged.
TEST(PathRules, LowerCaseTouchesOnlyAsciiCapitals) {
  EXPECT_EQ(AsciiLowerCase("AZaz09@[`{\xC3\x89"), "azaz09@[`{\xC3\x89");
}

TEST(PathRules, PathExistsFollowsLinksAndRejectsDirectories) {
  testing::TempDir dir;
  testing::WriteFile(dir / "file", "x");
  testing::WriteFile(dir / "unreadable", "x");
  ::chmod((dir / "unreadable").c_str(), 0);
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink(dir / "missing", dir / "dangling");
  std::filesystem::create_symlink(dir / "sub", dir / "dirlink");
  std::filesystem::create_symlink(dir / "file", dir / "filelink");

  EXPECT_TRUE(PathExists(dir / "file"));
  EXPECT_TRUE(PathExists(dir / "filelink"));
  EXPECT_FALSE(PathExists(dir / "sub"));
  EXPECT_FALSE(PathExists(dir / "dirlink"));
  EXPECT_FALSE(PathExists(dir / "dangling"));
  EXPECT_FALSE(PathExists(dir / "missing"));
  EXPECT_FALSE(PathExists(""));
  // Root may read a file whatever its mode, so the question is put in a child that has given up
  // root. The answer is still yes: existence doesn't depend on the right to read.
  const std::string unreadable = dir / "unreadable";
  EXPECT_EQ(testing::RunInChild([&] { return PathExists(unreadable) ? "yes" : "no"; }, true),
            "yes");
}

TEST(PathRules, PathExistsTakesRelativePathsAgainstCurrentDirectory) {
  testing::TempDir dir;
  testing::WriteFile(dir / "here.txt", "x");
  // The current directory belongs to the whole process, so it is put back before the result is
  // checked and later tests run where they expect to.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const bool found = PathExists("here.txt");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace velmora
