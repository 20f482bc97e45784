/*
 * Runs DrawDiagram on good and bad placements and reads back its log, which is closed first
 * because text waits in a buffer.
 */
#include <gtest/gtest.h>

#include "support/error_assertions.h"
#include "support/temp_dir.h"
#include "velmora2/run.h"
#include "velmora2/run_log.h"

namespace velmora {
namespace {

const std::string GeometryFont = VELMORA_SOURCE_DIR "/tests/fixtures/geometry.ttf";
constexpr char StartingFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr std::int32_t BackColor = 0xE0E2E4;
constexpr std::int32_t TextColor = 0x625750;

TEST(DrawDiagram, AnUnexpectedByteIsLoggedAfterTheCellsBeforeIt) {
  testing::TempDir dir;
  // The byte '9' has the value 57, hence #57 in the log.
  TVelmora diagram("pp9 w", GeometryFont, 8, "out.png", BackColor, TextColor);
  RunLog log;
  OpenLog(log, dir / "run.log");
  DrawDiagram(diagram, log);
  CloseLog(log);
  EXPECT_EQ(testing::ReadFile(dir / "run.log"), "ERROR Unexpected character: #57\n");

  RunLog fullDisk;
  OpenLog(fullDisk, "/dev/full");
  // Leaves 8 bytes free, so the 32-byte error line cannot fit and the write to the full device
  // fails inside DrawDiagram.
  WriteText(fullDisk, std::string(RunLogBufferSize - 8, '.'));
  TVelmora fresh("pp9 w", GeometryFont, 8, "out.png", BackColor, TextColor);
  EXPECT_VELMORA_ERROR(DrawDiagram(fresh, fullDisk), ErrorKind::InputOutput, "Disk Full");
  // 'O' of b8 was drawn before the line failed to reach the disk.
  const std::uint8_t* b8 = fresh.Buffer() + 40 * 8 * (8 * 8 + 4) + 4 * (2 * 8 + 4);
  // Pixel 20 of row 68, counted from the bottom, is the middle of b8; it holds TextColor 0x625750
  // lowest byte first, then alpha.
  EXPECT_EQ(std::vector<std::uint8_t>(b8, b8 + 4),
            (std::vector<std::uint8_t>{0x50, 0x57, 0x62, 0xFF}));
}

TEST(DrawDiagram, AGoodPlacementLogsNothing) {
  testing::TempDir dir;
  TVelmora diagram(StartingFen, GeometryFont, 8, "out.png", BackColor, TextColor);
  RunLog log;
  OpenLog(log, dir / "run.log");
  DrawDiagram(diagram, log);
  CloseLog(log);
  EXPECT_EQ(testing::ReadFile(dir / "run.log"), "");
}

}  // namespace
}  // namespace velmora
