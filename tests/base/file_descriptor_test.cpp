/*
 * Exercises FileDescriptor, WriteAll and ReadAll on real descriptors: a move must hand the
 * descriptor on without closing it, and the two functions must return 0 or the system's error
 * number.
 */
#include "base/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace velmora {
namespace {

// Asks the kernel, not the wrapper: F_GETFD fails for a number that is not open.
bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, OneOwnerClosesItOnceWhereverItMoves) {
  const int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(raw, 0);
  {
    FileDescriptor first(raw);
    FileDescriptor second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(second.Get(), raw);
    FileDescriptor third;
    third = std::move(second);
    EXPECT_EQ(third.Get(), raw);
    EXPECT_TRUE(IsOpenDescriptor(raw));
  }
  // Nothing is opened after the block ends, so the number cannot have been reused.
  EXPECT_FALSE(IsOpenDescriptor(raw));
}

TEST(FileDescriptor, WriteAllAndReadAllMoveEveryByteOrSayWhyNot) {
  const testing::TempDir dir;
  const std::string path = dir / "data";
  const std::string bytes(100000, 'v');
  {
    const FileDescriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_EQ(WriteAll(out.Get(), bytes.data(), bytes.size()), 0);
  }
  const FileDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // Text already in the string must survive, as ReadAll appends.
  std::string read = "kept:";
  EXPECT_EQ(ReadAll(in.Get(), read), 0);
  EXPECT_EQ(read, "kept:" + bytes);

  const FileDescriptor full(::open(testing::FullDevice(dir).c_str(), O_WRONLY | O_CLOEXEC));
  EXPECT_EQ(WriteAll(full.Get(), bytes.data(), bytes.size()), ENOSPC);
  std::string none;
  EXPECT_EQ(ReadAll(-1, none), EBADF);
}

}  // namespace
}  // namespace velmora
