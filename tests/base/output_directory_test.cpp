/*
 * Checks that OutputDirectory keeps writing to the directory it opened and replaces entries by
 * name without following links. Directory listings after the writes show both where files landed
 * and that nothing extra was left.
 */
#include "base/output_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Opened once, the directory is the one written even when its path is
// swapped for a link to another.
TEST(OutputDirectory, WritesIntoTheDirectoryItOpenedWhateverItsPathBecomes) {
  const TempDir dir;
  const OutputDirectory out(dir / "out/pictures");
  out.Replace("a.png", "first");
  fs::rename(dir / "out", dir / "moved");
  // elsewhere has its own pictures directory, so the old path still resolves after the swap, and a
  // write that looked the path up again would succeed in the wrong place.
  fs::create_directories(dir / "elsewhere/pictures");
  fs::create_directory_symlink("elsewhere", dir / "out");
  out.Replace("b.png", "second");
  EXPECT_EQ(Names(dir / "moved/pictures"), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_TRUE(Names(dir / "elsewhere/pictures").empty());
  EXPECT_TRUE(out.HoldsFile("b.png"));
}

TEST(OutputDirectory, ReplacesTheEntryKeepingAFilesModeAndRefusesADirectory) {
  const TempDir dir;
  const OutputDirectory out(dir.Path());
  WriteFile(dir / "kept.png", "old");
  // 0640 is unlike the 0644 usual for new files, so a mode lost in the replacement would show.
  ASSERT_EQ(::chmod((dir / "kept.png").c_str(), 0640), 0);
  fs::create_symlink("kept.png", dir / "link.png");
  out.Replace("kept.png", "new");
  // The link itself gives way to a file; had the write followed it, kept.png would read "replaced"
  // below.
  out.Replace("link.png", "replaced");
  EXPECT_EQ(ReadFile(dir / "kept.png"), "new");
  EXPECT_EQ(fs::status(dir / "kept.png").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(fs::is_symlink(dir / "link.png"));
  EXPECT_FALSE(out.HoldsFile("missing.png"));
  fs::create_directory(dir / "d.png");
  EXPECT_VELMORA_ERROR(out.Replace("d.png", "x"), ErrorKind::FileCreation,
                       "Unable to create file \"" + (dir / "d.png") + "\": Is a directory");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"d.png", "kept.png", "link.png"}));
}

}  // namespace
}  // namespace velmora::testing
