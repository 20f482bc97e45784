/*
 * Compares the table of diagram codes with the glyphs that two board layouts really use, so a code
 * missing from the table, listed twice or drawn by neither layout fails.
 */
#include "cli/diagram_codes.h"

#include <gtest/gtest.h>

#include <set>

#include "layout/board_layout.h"
#include "layout/glyph_grid.h"

namespace velmora {
namespace {

// Every piece on both square colours, and empty squares of both colours.
constexpr char EveryGlyph[] = "PNBRQKpn/PNBRQKpn/brqk4/brqk4/8/8/8/8";

std::set<std::uint8_t> GlyphsOf(const GlyphLayout& layout) {
  std::set<std::uint8_t> glyphs;
  for (const GlyphCell& cell : layout.Cells) glyphs.insert(cell.Glyph);
  return glyphs;
}

TEST(DiagramCodes, AreTheCodesTheLayoutsDrawEachOnce) {
  std::set<std::uint8_t> drawn;
  std::set<std::uint8_t> all;
  for (const DiagramCode& code : DiagramCodes()) {
    EXPECT_TRUE(all.insert(code.Code).second) << int(code.Code);
    if (code.DrawnByVelmora2) drawn.insert(code.Code);
  }
  EXPECT_EQ(drawn, GlyphsOf(BuildGlyphCells(EveryGlyph)));
  std::set<std::uint8_t> plain = GlyphsOf(LayOutBoard(EveryGlyph, {false, false, true}));
  // The plain layout need not use every code of the other, so the full table is compared with the
  // union: 48 codes and 2 more.
  plain.insert(drawn.begin(), drawn.end());
  EXPECT_EQ(all, plain);
  EXPECT_EQ(drawn.size(), 48u);
  EXPECT_EQ(all.size(), 50u);
}

}  // namespace
}  // namespace velmora
