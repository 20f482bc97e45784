/*
 * Checks the buffered run log from opening to closing: text gathers in memory and reaches the file
 * in 256-byte blocks, on a flush, or at close. The tests read the file back between calls to see
 * when bytes arrive. They also compare the messages for paths that cannot be opened and for a full
 * device.
 */
#include "driver/run_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "driver/error.h"
#include "support/child_process.h"

namespace velmora {
namespace {

using testing::ErrorMessageOf;
using testing::ReadFile;

TEST(RunLog, BytesReachTheFileInWholeBlocksAndAtClose) {
  testing::TempDir dir;
  const std::string path = dir / "run.log";
  RunLog log;
  OpenLog(log, path);
  // 255 bytes are one short of a block, so the file stays empty until b completes it. The newline
  // after that starts a new block and waits for CloseLog.
  WriteText(log, std::string(255, 'a'));
  EXPECT_EQ(ReadFile(path).size(), 0u);
  WriteText(log, "b");
  EXPECT_EQ(ReadFile(path), std::string(255, 'a') + "b");
  EndLine(log);
  EXPECT_EQ(ReadFile(path).size(), 256u);
  WriteNumber(log, 195);
  WriteText(log, "");
  WriteNumber(log, 0);
  CloseLog(log);
  EXPECT_EQ(ReadFile(path), std::string(255, 'a') + "b\n1950");
}

TEST(RunLog, FlushWritesWhatIsBuffered) {
  testing::TempDir dir;
  RunLog log;
  OpenLog(log, dir / "run.log");
  WriteText(log, "line");
  EndLine(log);
  FlushLog(log);
  EXPECT_EQ(ReadFile(dir / "run.log"), "line\n");
}

TEST(RunLog, OpenEmptiesAnExistingLogAndNewFilesFollowTheUmask) {
  testing::TempDir dir;
  testing::WriteFile(dir / "old.log", "earlier run");
  {
    RunLog log;
    OpenLog(log, dir / "old.log");
    CloseLog(log);
  }
  EXPECT_EQ(ReadFile(dir / "old.log"), "");

  // The umask belongs to the whole process, so it is put back once the file is made. 0666 with the
  // 027 bits cleared gives the 0640 expected below.
  const mode_t previous = ::umask(027);
  {
    RunLog log;
    OpenLog(log, dir / "new.log");
    CloseLog(log);
  }
  ::umask(previous);
  struct stat status;
  ASSERT_EQ(::stat((dir / "new.log").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(RunLog, OpenFailuresCarryTheirMessages) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "locked");
  ::chmod((dir / "locked").c_str(), 0555);
  const std::string locked = dir / "locked/run.log";
  const std::string directory = dir.Path();
  const std::string missing = dir / "missing/run.log";
  const auto openMessage = [](const std::string& path) {
    return ErrorMessageOf([&] {
      RunLog log;
      OpenLog(log, path);
    });
  };

  EXPECT_EQ(openMessage(missing), "File not found");
  EXPECT_EQ(openMessage(directory), "Access denied");
  // Root can create files in a directory of mode 0555, so this outcome depends on the user the
  // child runs as.
  EXPECT_EQ(testing::RunInChild([&] { return openMessage(locked); }, true), "Access denied");
  EXPECT_EQ(openMessage(dir / std::string(300, 'n')), "Invalid filename");
}

TEST(RunLog, ShortWritesAreDiskFull) {
  const auto writeMessage = [](std::size_t bytes, bool close) {
    return ErrorMessageOf([&] {
      RunLog log;
      // Writes to /dev/full fail for lack of space, so the message shows when bytes leave the
      // buffer: 255 are still held, 256 are written at once, and 10 fail only at close.
      OpenLog(log, "/dev/full");
      WriteText(log, std::string(bytes, 'x'));
      if (close) CloseLog(log);
    });
  };
  EXPECT_EQ(writeMessage(255, false), "no error");
  EXPECT_EQ(writeMessage(256, false), "Disk Full");
  EXPECT_EQ(writeMessage(10, true), "Disk Full");
}

TEST(RunLog, ErrorsAreInputOutputErrors) {
  try {
    RunLog log;
    OpenLog(log, "/nonexistent-dir/run.log");
    FAIL() << "no error raised";
  } catch (const VelmoraError& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::InputOutput);
  }
}

}  // namespace
}  // namespace velmora
