/*
 * Checks on real files in a scratch directory how a file's content is exchanged for new content.
 * Tests either call ReplaceFile, which does it in one step, or build a FileReplacement and finish
 * it later, which leaves room to act in between. An ordinary file is replaced through a temporary
 * file beside it, while devices, FIFOs and files whose directory does not allow that are written
 * in place. Directory listings at the end catch temporary files left behind. Cases that could
 * block or that depend on the user run in a child process, which hands its result back as a
 * string.
 */
#include "base/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono_literals::operator""s;

// Follows symbolic links, as stat does. When stat fails the test is marked failed and the caller
// gets an all-zero struct, so later comparisons still run.
struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

// The path goes in exactly as the caller passed it to ReplaceFile, so a trailing slash must show
// up in the message as well.
std::string CreationError(const std::string& path, const std::string& reason) {
  return ErrorText(ErrorKind::FileCreation, "Unable to create file \"" + path + "\": " + reason);
}

class FileReplacementTest : public ::testing::Test {
 protected:
  // Declared before dir_ so that the mask is already in force when the directory is made and lasts
  // until after it is gone.
  const ScopedUmask mask_{022};
  const TempDir dir_;
};

TEST_F(FileReplacementTest, ReplacesTheWholeFileAndLeavesNothingBesideIt) {
  const std::string path = dir_ / "f";
  // The old content is far longer than the new three bytes, so writing over it without cutting the
  // file would leave a tail that the comparison below sees.
  WriteFile(path, std::string(10000, 'x'));
  ReplaceFile(path, "new");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"f"});
}

TEST_F(FileReplacementTest, NewFileTakesMode0666LessTheUmask) {
  // 0666 less 027 is 0640. The fixture's own mask of 022 would give 0644, so the result shows that
  // the mask in force at the call is the one used.
  const ScopedUmask mask(027);
  ReplaceFile(dir_ / "f", "new");
  EXPECT_EQ(ModeOf(dir_ / "f"), 0640u);
  EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"f"});
}

TEST_F(FileReplacementTest, TheOldFileStaysUntilTheNewOneIsFinished) {
  const std::string path = dir_ / "f";
  WriteFile(path, "old");
  {
    // Construction alone creates the temporary file; without Finish the destructor has to remove
    // it.
    const FileReplacement replacement(path);
    EXPECT_EQ(ReadFile(path), "old");
    const std::vector<std::string> names = Names(dir_.Path());
    ASSERT_EQ(names.size(), 2u);
    // Index 0 relies on Names returning sorted names, where '.' comes before 'f'. The pattern is a
    // dot, the target's name, eight letters or digits and .tmp, as in .f.AbCd1234.tmp.
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\.f\.[A-Za-z0-9]{8}\.tmp)"))) << names[0];
    // Given up: the temporary file goes, the old one stays.
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"f"});

  {
    FileReplacement replacement(path);
    replacement.Finish("new");
  }
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"f"});
}

TEST_F(FileReplacementTest, ANewFileAppearsOnlyWhenFinished) {
  const std::string path = dir_ / "f";
  { const FileReplacement replacement(path); }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(Names(dir_.Path()).empty());
}

// The file another process writes between the check and the finish is kept.
TEST_F(FileReplacementTest, FinishIfMissingLeavesAFileThatAppearedMeanwhile) {
  const std::string path = dir_ / "f";
  // Both replacements are built while neither target exists, and then only f appears. So the
  // refusal for f must come from a check made at the finish, not at construction.
  FileReplacement appearing(path);
  FileReplacement missing(dir_ / "g");
  WriteFile(path, "theirs");
  EXPECT_FALSE(appearing.FinishIfMissing("mine"));
  EXPECT_TRUE(missing.FinishIfMissing("mine"));
  // Here the target exists before construction, and the finish refuses just the same.
  EXPECT_FALSE(FileReplacement(path).FinishIfMissing("mine"));
  EXPECT_EQ(ReadFile(path), "theirs");
  EXPECT_EQ(ReadFile(dir_ / "g"), "mine");
  EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"f", "g"}));
}

TEST_F(FileReplacementTest, KeepsThePermissionBitsAndForRootTheOwner) {
  const std::string path = dir_ / "f";
  WriteFile(path, "old");
  // 0604 differs from the 0644 that a new file gets under the fixture's mask, so the mode cannot
  // match by chance.
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const passwd* nobody = ::getpwnam("nobody");
  // Changing the owner takes root and a "nobody" account. Where either is lacking, the owner
  // checks below are left out and the rest still runs.
  const bool chowned = RunningAsRoot() && nobody != nullptr &&
                       ::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
  const struct stat before = StatusOf(path);

  ReplaceFile(path, "new");
  const struct stat after = StatusOf(path);
  EXPECT_EQ(ReadFile(path), "new");
  // The old file exists until the new one takes its name, so the two cannot share an inode number.
  // Equal numbers would mean the file was written in place.
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file";
  // 07777 drops the file type bits from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  if (chowned) {
    EXPECT_EQ(after.st_uid, nobody->pw_uid);
    EXPECT_EQ(after.st_gid, nobody->pw_gid);
  }
}

TEST_F(FileReplacementTest, SymbolicLinksStayAndTheFileTheyLeadToIsReplaced) {
  fs::create_directories(dir_ / "pictures");
  fs::create_directories(dir_ / "elsewhere");
  const std::string real = dir_ / "pictures/real";
  WriteFile(real, "old");
  fs::create_symlink("pictures/real", dir_ / "link");
  // A relative target is resolved from the link's own directory, so chain takes two steps to the
  // file and elsewhere/up has to climb out of its directory first.
  fs::create_symlink("link", dir_ / "chain");
  fs::create_symlink("../pictures/real", dir_ / "elsewhere/up");
  fs::create_symlink(real, dir_ / "absolute");
  fs::create_symlink("pictures/new", dir_ / "dangling");

  // Each round writes the link's own name as the content, so a match cannot be left over from the
  // round before.
  for (const std::string name : {"chain", "elsewhere/up", "absolute"}) {
    ReplaceFile(dir_ / name, name);
    EXPECT_EQ(ReadFile(real), name);
    EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  // A link to a missing file gets that file created at its target, and the link itself stays.
  ReplaceFile(dir_ / "dangling", "created");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(ReadFile(dir_ / "pictures/new"), "created");
  EXPECT_EQ(Names(dir_ / "pictures"), (std::vector<std::string>{"new", "real"}));
  EXPECT_EQ(Names(dir_ / "elsewhere"), std::vector<std::string>{"up"});
}

TEST_F(FileReplacementTest, DevicesAndFifosAreWrittenInPlace) {
  ReplaceFile("/dev/null", "nothing");

  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // Opening a FIFO can block for ever, so this runs in a child with a time limit.
  const std::string passed = RunInChildWithin(
      [&] {
        // The reader must be open before the replacement, which fails without one. O_NONBLOCK lets
        // this open return although there is no writer yet.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ReplaceFile(fifo, "through the fifo");
        char bytes[64] = {};
        const ssize_t count = ::read(reader, bytes, sizeof bytes);
        // A failed read gives -1, which is turned into an empty string and shows up as a mismatch
        // outside the child.
        return std::string(bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
      },
      10s);
  EXPECT_EQ(passed, "through the fifo");
  EXPECT_TRUE(fs::is_fifo(fifo));

  const std::string full = FullDevice(dir_);
  EXPECT_VELMORA_ERROR(ReplaceFile(full, "x"), ErrorKind::Write, "Stream write error");
  // The FIFO is one entry. When FullDevice returns something other than /dev/full, its entry in
  // this directory makes two.
  EXPECT_EQ(Names(dir_.Path()).size(), full == "/dev/full" ? 1u : 2u) << "nothing beside them";
}

TEST_F(FileReplacementTest, AFifoWithoutAReaderFailsAndNeverEndsTheProcess) {
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  EXPECT_EQ(RaisedErrorText([&] { ReplaceFile(fifo, "x"); }),
            CreationError(fifo, "no process reads the FIFO"));
  // The reader goes between the open and the write: the write fails, where
  // SIGPIPE would have ended the child.
  const std::string outcome = RunInChildWithin(
      [&] {
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        // Built while the reader is still open; otherwise it would end in the creation error
        // checked above instead of the write error wanted here.
        FileReplacement replacement(fifo);
        ::close(reader);
        return RaisedErrorText([&] { replacement.Finish("x"); });
      },
      10s);
  EXPECT_EQ(outcome, ErrorText(ErrorKind::Write, "Stream write error"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"fifo"});
}

TEST_F(FileReplacementTest, FailuresBeforeAnythingIsWrittenCreateNothing) {
  const std::string path = dir_ / "f";
  EXPECT_EQ(RaisedErrorText([&] { ReplaceFile(dir_ / "missing/f", "x"); }),
            CreationError(dir_ / "missing/f", "No such file or directory"));
  // The directory d does not exist yet, so the trailing slash alone makes this a directory name.
  // The next case drops the slash and lets d exist.
  EXPECT_EQ(RaisedErrorText([&] { ReplaceFile(dir_ / "d/", "x"); }),
            CreationError(dir_ / "d/", "Is a directory"));
  fs::create_directory(dir_ / "d");
  EXPECT_EQ(RaisedErrorText([&] { ReplaceFile(dir_ / "d", "x"); }),
            CreationError(dir_ / "d", "Is a directory"));

  WriteFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Renaming over a file asks for no write permission on the file itself, so a read-only target is
  // refused only if its own permission is checked as well.
  EXPECT_EQ(RunInChild([&] { return RaisedErrorText([&] { ReplaceFile(path, "x"); }); }, true),
            CreationError(path, "Permission denied"));
  // Makes the file writable again, so that the refusals below can only come from the lock.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  {
    // The error is the text of EAGAIN: a locked target fails at once and is not waited for.
    const HeldLock lock(path, LOCK_EX);
    EXPECT_EQ(RaisedErrorText([&] { ReplaceFile(path, "x"); }),
              CreationError(path, "Resource temporarily unavailable"));
  }
  {
    // A replacement under way holds the lock as well.
    const FileReplacement first(path);
    EXPECT_EQ(RaisedErrorText([&] { ReplaceFile(path, "x"); }),
              CreationError(path, "Resource temporarily unavailable"));
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"d", "f"}));
  EXPECT_TRUE(Names(dir_ / "d").empty());
}

TEST_F(FileReplacementTest, AFileInADirectoryThatTakesNoNewFilesIsWrittenInPlace) {
  const std::string closed = dir_ / "closed";
  fs::create_directory(closed);
  const std::string path = closed + "/f";
  WriteFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // Mode 0555 on the directory allows no new name in it, hence no temporary file, while the file
  // itself stays writable for everyone.
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  EXPECT_EQ(RunInChild([&] { return RaisedErrorText([&] { ReplaceFile(path, "new"); }); }, true),
            "no error");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Names(closed), std::vector<std::string>{"f"});
}

TEST_F(FileReplacementTest, AnotherUsersFileInAStickyDirectoryIsWrittenInPlace) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs a file of another user: run as root";
  const std::string sticky = dir_ / "sticky";
  fs::create_directory(sticky);
  // In a sticky directory anyone may create a file, but only root or the owner of the file or
  // directory may rename over it. A temporary file could be made here but could not take the name
  // f.
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  const std::string path = sticky + "/f";
  WriteFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  EXPECT_EQ(RunInChild([&] { return RaisedErrorText([&] { ReplaceFile(path, "new"); }); }, true),
            "no error");
  EXPECT_EQ(ReadFile(path), "new");
  // A file newly created by the child would belong to the child's user, so the unchanged owner
  // shows that the old file was written in place.
  EXPECT_EQ(StatusOf(path).st_uid, 0u) << "still root's";
  EXPECT_EQ(Names(sticky), std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace velmora::testing
