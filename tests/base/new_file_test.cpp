/*
 * Checks that LinkNewFile puts a complete file under a free name in an opened directory and leaves
 * a taken name alone. The outcome carries the step that failed and the errno value, so the tests
 * can tell a failure to create from a failure to link. Each test also lists the directory
 * afterwards, which would show a leftover of the attempt.
 */
#include "base/new_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/file_descriptor.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using Step = NewFileOutcome::Step;

FileDescriptor OpenDirectory(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST(LinkNewFile, PutsTheWholeFileAtAFreeNameWithTheUmasksMode) {
  const TempDir dir;
  const FileDescriptor directory = OpenDirectory(dir.Path());
  // Under umask 027 the mode 0666 becomes 0666 & ~027 = 0640, the value checked below.
  const ScopedUmask mask(027);
  const NewFileOutcome outcome = LinkNewFile(directory.Get(), "a.png", "picture");
  ASSERT_EQ(outcome.FailedStep, Step::Done) << outcome.Error;
  EXPECT_EQ(ReadFile(dir / "a.png"), "picture");
  EXPECT_EQ(ModeOf(dir / "a.png"), 0640u);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.png"}));
}

// Whatever is at the name stays, and nothing else is left behind.
TEST(LinkNewFile, LeavesATakenNameAsItWas) {
  const TempDir dir;
  const FileDescriptor directory = OpenDirectory(dir.Path());
  WriteFile(dir / "file.png", "old");
  fs::create_symlink("file.png", dir / "link.png");
  // A dangling link takes the name as well: the entry exists although its target does not, so the
  // link step must fail with EEXIST and must not create the target.
  fs::create_symlink("nowhere", dir / "dangling.png");
  fs::create_directory(dir / "directory.png");
  for (const char* name : {"file.png", "link.png", "dangling.png", "directory.png"}) {
    const NewFileOutcome outcome = LinkNewFile(directory.Get(), name, "new");
    EXPECT_EQ(outcome.FailedStep, Step::Link) << name;
    EXPECT_EQ(outcome.Error, EEXIST) << name;
  }
  EXPECT_EQ(ReadFile(dir / "file.png"), "old");
  EXPECT_EQ(fs::read_symlink(dir / "dangling.png"), "nowhere");
  EXPECT_EQ(Names(dir.Path()),
            (std::vector<std::string>{"dangling.png", "directory.png", "file.png", "link.png"}));
}

TEST(LinkNewFile, ADirectoryTheUserMayNotWriteFailsAtCreation) {
  const TempDir dir;
  fs::create_directory(dir / "locked");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  const std::string result = RunInChild(
      [&] {
        const FileDescriptor directory = OpenDirectory(dir / "locked");
        const NewFileOutcome outcome = LinkNewFile(directory.Get(), "a.png", "x");
        // The child's result comes back as a string, so the step and the errno value travel as two
        // numbers with a space between.
        return std::to_string(static_cast<int>(outcome.FailedStep)) + " " +
               std::to_string(outcome.Error);
      },
      true);
  EXPECT_EQ(result, std::to_string(static_cast<int>(Step::Create)) + " " + std::to_string(EACCES));
  EXPECT_TRUE(Names(dir / "locked").empty());
}

}  // namespace
}  // namespace velmora::testing
