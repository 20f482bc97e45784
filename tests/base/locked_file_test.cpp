/*
 * Checks that ReadLockedFile returns the full content of a regular file and raises a FileOpen
 * error for the other things tried here: a FIFO, a device behind a link, a socket, a directory and
 * a missing path. Cases that might block run in a child process under a time limit and are
 * compared as text.
 */
#include "base/locked_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono_literals::operator""s;

std::string OpenError(const std::string& path, const std::string& reason) {
  return ErrorText(ErrorKind::FileOpen, "Unable to open file \"" + path + "\": " + reason);
}

TEST(ReadLockedFile, ReadsAWholeRegularFile) {
  const TempDir dir;
  // 100000 bytes exceed common buffer sizes such as 4096 and 65536, so a read that stopped after
  // one buffer would come back short.
  const std::string bytes(100000, 'b');
  WriteFile(dir / "f", bytes);
  EXPECT_EQ(ReadLockedFile(dir / "f"), bytes);
}

// Each would block the open or the read for good, or never end.
TEST(ReadLockedFile, RefusesAtOnceWhatIsNoRegularFile) {
  const TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string zero = dir / "zero";
  // The link itself is no device, so the refusal depends on judging what the path leads to.
  fs::create_symlink("/dev/zero", zero);
  const std::string socket = dir / "socket";
  ASSERT_TRUE(MakeSocket(socket));

  for (const std::string& path : {fifo, zero, socket}) {
    EXPECT_EQ(RunInChildWithin([&] { return RaisedErrorText([&] { ReadLockedFile(path); }); }, 10s),
              OpenError(path, "Not a regular file"));
  }
}

TEST(ReadLockedFile, ADirectoryOrAMissingFileGivesTheSystemsText) {
  const TempDir dir;
  EXPECT_VELMORA_ERROR(ReadLockedFile(dir.Path()), ErrorKind::FileOpen,
                       "Unable to open file \"" + dir.Path() + "\": Is a directory");
  EXPECT_VELMORA_ERROR(ReadLockedFile(dir / "missing"), ErrorKind::FileOpen,
                       "Unable to open file \"" + (dir / "missing") +
                           "\": No such file or directory");
}

}  // namespace
}  // namespace velmora::testing
