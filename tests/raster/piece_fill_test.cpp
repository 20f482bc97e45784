/*
 * Runs PieceFillMask on small glyphs written as rows of characters and compares the mask, turned
 * back into rows, with the expected one. FromRows makes the coverage, MaskRows calls the function
 * and renders its answer, and FillCases pairs glyphs with fills. Together the cases show the rule:
 * paper reached from the cell's edge is outside, and ink bordering outside paper is left unfilled.
 */
#include "raster/piece_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// A picture row by row: '#' full coverage, '+' just enough to be ink, ':'
// faint (not ink), '.' none.
struct Picture {
  // One byte per pixel, row after row, so pixel (x, y) lies at y x Width + x.
  std::vector<std::uint8_t> Coverage;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// The width comes from the first row, so there must be at least one row and all must be equally
// long.
Picture FromRows(const std::vector<std::string>& rows) {
  Picture picture{
      {}, static_cast<std::int32_t>(rows.front().size()), static_cast<std::int32_t>(rows.size())};
  for (const std::string& row : rows) {
    for (const char c : row) {
      // '+' is the threshold itself, the lowest coverage that still counts as ink, so a change of
      // the comparison from "at least" to "more than" would break the last but one case.
      picture.Coverage.push_back(c == '#' ? 255 : c == '+' ? FillInkCoverage : c == ':' ? 32 : 0);
    }
  }
  return picture;
}

// The mask as rows: 'F' filled, '.' not.
std::vector<std::string> MaskRows(const Picture& picture) {
  const std::vector<std::uint8_t> mask =
      PieceFillMask(picture.Coverage, picture.Width, picture.Height);
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < picture.Height; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < picture.Width; ++x) {
      const std::uint8_t alpha = mask[static_cast<std::size_t>(y * picture.Width + x)];
      // The mask has no values in between. Another value is reported here and would otherwise pass
      // for '.' below.
      EXPECT_TRUE(alpha == 0 || alpha == 255);
      row += alpha == 255 ? 'F' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

struct FillCase {
  const char* Why;
  std::vector<std::string> Glyph;
  std::vector<std::string> Fill;
};

// In the thick outline the bare hollow is 2 by 1 pixels but the fill is 4 by 3: the ring of ink
// around the hollow is filled, the ring facing outside paper is not. Pockets walled off by a line
// joined to the outline are inside, while a separate ring inside the piece encloses a hole, and an
// island within that is filled again. Outside paper spreads along rows and columns only, so a
// diagonal stroke keeps it out.
const FillCase FillCases[] = {
    {"an outline: its inside and the ink's inner edge, not its outer edge",
     {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
     {".......", ".......", "..FFF..", "..FFF..", ".......", "......."}},
    {"a thick outline is filled beneath its ink",
     {"........", ".######.", ".######.", ".##..##.", ".######.", ".######.", "........"},
     {"........", "........", "..FFFF..", "..FFFF..", "..FFFF..", "........", "........"}},
    {"pockets closed off by an inner line are inside too",
     {".........", ".#######.", ".#..#..#.", ".#..#..#.", ".#######.", "........."},
     {".........", ".........", "..FFFFF..", "..FFFFF..", ".........", "........."}},
    {"a hole through the piece stays open, with the ink bordering it; an island in it is filled",
     {"...............", ".#############.", ".#...........#.", ".#.#########.#.", ".#.#.......#.#.",
      ".#.#..###..#.#.", ".#.#..#.#..#.#.", ".#.#..###..#.#.", ".#.#.......#.#.", ".#.#########.#.",
      ".#...........#.", ".#############.", "..............."},
     {"...............", "...............", "..FFFFFFFFFFF..", "..F.........F..", "..F.........F..",
      "..F.........F..", "..F....F....F..", "..F.........F..", "..F.........F..", "..F.........F..",
      "..FFFFFFFFFFF..", "...............", "..............."}},
    {"an outline with a gap encloses nothing",
     {".......", ".##.##.", ".#...#.", ".#...#.", ".#####.", "......."},
     {".......", ".......", ".......", ".......", ".......", "......."}},
    {"a diagonal stroke closes a region",
     {".......", "...#...", "..#.#..", ".#...#.", "..#.#..", "...#...", "......."},
     {".......", ".......", "...F...", "..FFF..", "...F...", ".......", "......."}},
    {"faint coverage is no ink and closes nothing; a quarter is ink",
     {"........", ".##:###.", ".#....#.", ".######.", ".#....#.", ".##+###.", "........"},
     {"........", "........", "........", "........", "..FFFF..", "........", "........"}},
    {"a solid piece reaching the cell's edge is inside wherever it borders no open paper",
     {"###", "###", "###"},
     {"FFF", "FFF", "FFF"}},
};

TEST(PieceFillMask, FillsWhatTheOutlineEncloses) {
  for (const FillCase& test : FillCases) {
    // Whole pictures are compared as text, so a failure prints both masks, and the remaining cases
    // still run.
    EXPECT_EQ(MaskRows(FromRows(test.Glyph)), test.Fill) << test.Why;
  }
}

}  // namespace
}  // namespace velmora
