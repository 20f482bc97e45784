/*
 * Checks how the program finds its own file: ExecutablePath against the link the kernel keeps in
 * /proc, and AbsoluteLinkTarget on links made for the test.
 */
#include "settings/program_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

TEST(ProgramLocation, ExecutablePathIsTheRunningTestBinary) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical("/proc/self/exe"));
}

TEST(ProgramLocation, LinkTargetsAreTakenWholeAndMustBeAbsolute) {
  testing::TempDir dir;
  // The target is 502 bytes long and doesn't exist, so the result can only come from the link's
  // own text, read without being cut short.
  const std::string longTarget = "/" + std::string(300, 'a') + "/" + std::string(200, 'b');
  std::filesystem::create_symlink(longTarget, dir / "long");
  std::filesystem::create_symlink("relative/target", dir / "relative");

  EXPECT_EQ(AbsoluteLinkTarget(dir / "long"), longTarget);
  EXPECT_EQ(AbsoluteLinkTarget(dir / "relative"), "");
  EXPECT_EQ(AbsoluteLinkTarget(dir / "missing"), "");
}

}  // namespace
}  // namespace velmora
