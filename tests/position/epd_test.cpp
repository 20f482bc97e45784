/*
 * Checks how SplitPositionLine parts a line into a FEN and EPD operations, and how EpdId finds the
 * name among such operations.
 */
#include "velmora/epd.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr char Kings[] = "4k3/8/8/8/8/8/8/4K3";

struct SplitCase {
  std::string line;
  std::string fen;
  std::string operations;
  bool epd;
};

TEST(SplitPositionLine, IsEpdOnlyWhenTheFifthWordStartsAnOperation) {
  const std::string kings = Kings;
  // An operation starts with a letter, then letters, digits or underscores: acd_2 passes, while
  // 12x and b-m leave the whole line as the FEN. The tabs between the four fields stay in Fen, but
  // the one before c0 belongs to neither part.
  const SplitCase cases[] = {
      {kings + " w - - bm Kd2; id \"x\";", kings + " w - -", "bm Kd2; id \"x\";", true},
      {kings + "\tb\tKQ\t-\tc0 \"a;b\";", kings + "\tb\tKQ\t-", "c0 \"a;b\";", true},
      {kings + " w - - id;", kings + " w - -", "id;", true},
      {kings + " w - - acd_2 5;", kings + " w - -", "acd_2 5;", true},
      {kings + " w - - 0 1", kings + " w - - 0 1", "", false},
      {kings + " w - - -1 1", kings + " w - - -1 1", "", false},
      {kings + " w - - 12x 1", kings + " w - - 12x 1", "", false},
      {kings + " w - - b-m Kd2;", kings + " w - - b-m Kd2;", "", false},
      {kings + " w - -", kings + " w - -", "", false},
      {kings, kings, "", false},
  };
  for (const SplitCase& c : cases) {
    const PositionLine line = SplitPositionLine(c.line);
    EXPECT_EQ(line.Fen, c.fen) << c.line;
    EXPECT_EQ(line.Operations, c.operations) << c.line;
    EXPECT_EQ(line.Epd, c.epd) << c.line;
  }
}

TEST(EpdId, IsTheFirstIdOperandUnquoted) {
  EXPECT_EQ(EpdId(" bm Nf3; id \"WAC.001\";"), "WAC.001");
  EXPECT_EQ(EpdId("id plain; id \"second\""), "plain");
  // The id inside the quoted operand is text, and neither its escaped quotes nor its semicolon
  // ends that operand, so the search goes on to y.
  EXPECT_EQ(EpdId("c0 \"id \\\"x\\\"; not\"; id \"y\";"), "y");
  EXPECT_EQ(EpdId("bm Nf3; idx \"no\";"), std::nullopt);
  EXPECT_EQ(EpdId(""), std::nullopt);
}

}  // namespace
}  // namespace velmora
