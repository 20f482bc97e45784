/*
 * Checks reading files whole or by line, making directories and telling entries apart, using real
 * files in a temporary directory. Failures are compared by their complete text, so the path and
 * the system's reason are both pinned. Reads that could hang run in a child process, which hands
 * the error back as a string. Within a test the order of steps counts, because later checks rely
 * on the files, locks and descriptors set up before them.
 */
#include "base/filesystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono_literals::operator""s;

// Builds the whole error text to compare with the string a child process returns; checks made in
// this process use EXPECT_VELMORA_ERROR, which takes the kind and the message apart.
std::string OpenError(const std::string& path, const std::string& reason) {
  return ErrorText(ErrorKind::FileOpen, "Unable to open file \"" + path + "\": " + reason);
}

TEST(ReadWholeFile, ReadsAWholeRegularFileWithOrWithoutTheSharedLock) {
  const TempDir dir;
  const std::string bytes(100000, 'b');
  WriteFile(dir / "f", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "f"), bytes);
  EXPECT_EQ(ReadWholeFile(dir / "f", ReadLock::Shared), bytes);
  // The lock is advisory, so the read that asks for none still succeeds. The shared read conflicts
  // with it and must fail at once with the text of EAGAIN instead of waiting for the writer, which
  // holds on until the test ends.
  const HeldLock writer(dir / "f", LOCK_EX);
  EXPECT_EQ(ReadWholeFile(dir / "f"), bytes);
  EXPECT_VELMORA_ERROR(ReadWholeFile(dir / "f", ReadLock::Shared), ErrorKind::FileOpen,
                       "Unable to open file \"" + (dir / "f") +
                           "\": Resource temporarily unavailable");
}

// Each would block the open or the read for good, or never end.
TEST(ReadWholeFile, RefusesAtOnceWhatIsNoRegularFile) {
  const TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string zero = dir / "zero";
  fs::create_symlink("/dev/zero", zero);
  const std::string socket = dir / "socket";
  ASSERT_TRUE(MakeSocket(socket));

  for (const std::string& path : {fifo, zero, socket}) {
    // The ten-second limit keeps a blocked open from stalling the whole test run.
    EXPECT_EQ(RunInChildWithin([&] { return RaisedErrorText([&] { ReadWholeFile(path); }); }, 10s),
              OpenError(path, "Not a regular file"));
    EXPECT_EQ(RunInChildWithin([&] { return RaisedErrorText([&] { InputFile input(path); }); },
                               10s),
              OpenError(path, "Not a regular file"));
  }
  EXPECT_EQ(KindOf(fifo), FileKind::Fifo);
  // The path is a symbolic link, so Device shows that KindOf follows links.
  EXPECT_EQ(KindOf(zero), FileKind::Device);
  EXPECT_EQ(KindOf(socket), FileKind::Socket);
}

TEST(ReadWholeFile, ADirectoryOrAMissingFileGivesTheSystemsText) {
  const TempDir dir;
  EXPECT_VELMORA_ERROR(ReadWholeFile(dir.Path()), ErrorKind::FileOpen,
                       "Unable to open file \"" + dir.Path() + "\": Is a directory");
  EXPECT_VELMORA_ERROR(ReadWholeFile(dir / "missing"), ErrorKind::FileOpen,
                       "Unable to open file \"" + (dir / "missing") +
                           "\": No such file or directory");
}

TEST(InputFile, ReadsLinesAndRaisesAFailingReadWithItsLabel) {
  const TempDir dir;
  WriteFile(dir / "list", "one\ntwo");
  InputFile file(dir / "list");
  std::string line;
  ASSERT_TRUE(std::getline(file.Stream(), line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(std::getline(file.Stream(), line));
  EXPECT_EQ(line, "two");
  // The last line counts without a newline, and only the call after it fails. RaiseIfFailed below
  // must not take that ordinary end of file for an error.
  EXPECT_FALSE(std::getline(file.Stream(), line));

  // Open, but not for reading: what a closed standard input becomes.
  const FileDescriptor writeOnly(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  EXPECT_VELMORA_ERROR(InputFile(writeOnly.Get(), "stdin"), ErrorKind::FileOpen,
                       "Unable to open file \"stdin\": Bad file descriptor");
  // A read that fails ends the lines, and the failure is told after: a
  // directory put in the place of the file read.
  const FileDescriptor read(::open((dir / "list").c_str(), O_RDONLY | O_CLOEXEC));
  InputFile failing(read.Get(), "list");
  const FileDescriptor listing(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The swap has to come after the InputFile is built, since the constructor refuses a directory,
  // as the last check shows. dup2 keeps the descriptor's number and changes what it refers to, so
  // the next read gets EISDIR.
  ASSERT_EQ(::dup2(listing.Get(), read.Get()), read.Get());
  EXPECT_FALSE(std::getline(failing.Stream(), line));
  EXPECT_VELMORA_ERROR(failing.RaiseIfFailed(), ErrorKind::FileOpen,
                       "Unable to open file \"list\": Is a directory");
  file.RaiseIfFailed();
  const FileDescriptor directory(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_VELMORA_ERROR(InputFile(directory.Get(), "stdin"), ErrorKind::FileOpen,
                       "Unable to open file \"stdin\": Is a directory");
}

TEST(CreateDirectories, MakesEveryMissingLevelOrNamesThePathAndTheReason) {
  const TempDir dir;
  CreateDirectories(dir / "a/b/c/");
  CreateDirectories(dir / "a/b/c");
  EXPECT_EQ(KindOf(dir / "a/b/c"), FileKind::Directory);
  EXPECT_EQ(MakeDirectories(""), 0);
  WriteFile(dir / "file", "");
  // MakeDirectories reports by errno value, with 0 for success, while CreateDirectories raises an
  // error that names the path.
  EXPECT_EQ(MakeDirectories(dir / "file/sub"), ENOTDIR);
  EXPECT_VELMORA_ERROR(CreateDirectories(dir / "file"), ErrorKind::InputOutput,
                       "Could not create directory \"" + (dir / "file") + "\": Not a directory");
}

TEST(KindOfEntry, SeesTheLinkItselfAndReadLinkItsWholeContent) {
  const TempDir dir;
  // The target has 1 + 300 + 1 + 200 = 502 characters, so a ReadLink with a short fixed buffer
  // would cut it off. Its 300-character component exceeds the usual Linux name limit of 255, so
  // following the link finds nothing.
  const std::string longTarget = "/" + std::string(300, 'a') + "/" + std::string(200, 'b');
  fs::create_symlink(longTarget, dir / "long");
  const FileDescriptor directory(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_EQ(KindOfEntry(directory.Get(), "long"), FileKind::Link);
  EXPECT_EQ(KindOf(dir / "long"), FileKind::Missing);
  EXPECT_EQ(ReadLink(dir / "long"), longTarget);
  EXPECT_EQ(ReadLink(dir.Path()), std::nullopt);
}

}  // namespace
}  // namespace velmora::testing
