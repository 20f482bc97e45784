/*
 * Checks when log text reaches its file and which errors come back, by reading the real file
 * between calls. Text and numbers pass through a buffer of 256 bytes, written out when full, on
 * FlushLog and on CloseLog. A disk error can therefore surface later than the call that supplied
 * the bytes.
 */
#include "velmora2/run_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/error.h"
#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing::ReadFile;

TEST(RunLog, BytesReachTheFileInWholeBlocksAndAtClose) {
  testing::TempDir dir;
  const std::string path = dir / "run.log";
  RunLog log;
  OpenLog(log, path);
  WriteText(log, std::string(255, 'a'));
  EXPECT_EQ(ReadFile(path).size(), 0u);
  WriteText(log, "b");
  EXPECT_EQ(ReadFile(path), std::string(255, 'a') + "b");
  // The newline is byte 257 and starts the next block, so the file stays at 256 bytes.
  EndLine(log);
  EXPECT_EQ(ReadFile(path).size(), 256u);
  WriteNumber(log, 195);
  WriteText(log, "");
  // Numbers get no separator and empty text adds nothing, so 195 and 0 end up as "1950".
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

  {
    // New files are asked for with mode 0666; the mask 027 leaves 0640.
    const testing::ScopedUmask mask(027);
    RunLog log;
    OpenLog(log, dir / "new.log");
    CloseLog(log);
  }
  EXPECT_EQ(testing::ModeOf(dir / "new.log"), 0640u);
}

// Every log error is an input/output error; only the message differs.
TEST(RunLog, OpenFailuresCarryTheirMessages) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "locked");
  ::chmod((dir / "locked").c_str(), 0555);
  const std::string locked = dir / "locked/run.log";
  const std::string directory = dir.Path();
  const std::string missing = dir / "missing/run.log";
  const auto openError = [](const std::string& path) {
    return testing::RaisedErrorText([&] {
      RunLog log;
      OpenLog(log, path);
    });
  };
  const auto ioError = [](const char* message) {
    return testing::ErrorText(ErrorKind::InputOutput, message);
  };

  EXPECT_EQ(openError(missing), ioError("File not found"));
  EXPECT_EQ(openError(directory), ioError("Access denied"));
  EXPECT_EQ(testing::RunInChild([&] { return openError(locked); }, true), ioError("Access denied"));
  // Linux file systems commonly limit a name to 255 bytes, so 300 is refused as a name.
  EXPECT_EQ(openError(dir / std::string(300, 'n')), ioError("Invalid filename"));
}

TEST(RunLog, ShortWritesAreDiskFull) {
  const auto writeError = [](std::size_t bytes, bool close) {
    return testing::RaisedErrorText([&] {
      RunLog log;
      // Every write to this device fails for lack of space, so the error shows when the buffer is
      // written: not at 255 bytes, at once at 256, and at 10 only on closing.
      OpenLog(log, "/dev/full");
      WriteText(log, std::string(bytes, 'x'));
      if (close) CloseLog(log);
    });
  };
  const std::string diskFull = testing::ErrorText(ErrorKind::InputOutput, "Disk Full");
  EXPECT_EQ(writeError(255, false), "no error");
  EXPECT_EQ(writeError(256, false), diskFull);
  EXPECT_EQ(writeError(10, true), diskFull);
}

}  // namespace
}  // namespace velmora
