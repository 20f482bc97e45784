// BuildGlyphCells on arbitrary bytes. The 36 frame cells come first and never
// change; the walk stops at the first byte that is no "/", digit 1 to 8 or
// piece letter, and reports exactly that byte; every byte before it appends
// exactly its own cells (none for "/", n for the digit n, one for a piece),
// so there are at most 8 per byte; and every board cell's code fits its byte
// and the colour of the square it lands on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "layout/glyph_grid.h"

namespace {

using velmora::GlyphCell;
using velmora::fuzzing::Require;

constexpr std::string_view PieceLetters = "PNBRQKpnbrqk";
constexpr std::size_t FrameCellCount = 36;

bool IsSquareDigit(char c) { return c >= '1' && c <= '8'; }

bool IsAccepted(char c) {
  return c == '/' || IsSquareDigit(c) || PieceLetters.find(c) != std::string_view::npos;
}

std::size_t CellCountOf(char c) {
  if (IsSquareDigit(c)) return static_cast<std::size_t>(c - '0');
  return c == '/' ? 0 : 1;
}

// The square's parity class: a1 and every square of its colour give 0; a
// ninth rank reaches negative sums, whose odd ones give -1.
int ParityOf(const GlyphCell& cell) { return (cell.Column - 1 + cell.Row - 1) % 2; }

bool IsUpper(std::uint8_t code) { return code >= 'A' && code <= 'Z'; }
bool IsLower(std::uint8_t code) { return code >= 'a' && code <= 'z'; }

void CheckCell(char byte, const GlyphCell& cell) {
  const bool onA1Colour = ParityOf(cell) == 0;
  if (IsSquareDigit(byte)) {
    const std::uint8_t expected = ParityOf(cell) == 1 ? velmora::LightSquareGlyph
                                                      : velmora::DarkSquareGlyph;
    Require(cell.Glyph == expected, "an empty square's code follows its colour");
  } else {
    Require(onA1Colour ? IsUpper(cell.Glyph) : IsLower(cell.Glyph),
            "a piece's code is upper-case exactly on a1's colour");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view placement(reinterpret_cast<const char*>(data), size);
  const velmora::GlyphLayout layout = velmora::BuildGlyphCells(placement);
  const velmora::GlyphLayout frame = velmora::BuildGlyphCells("");
  Require(frame.Cells.size() == FrameCellCount && !frame.UnexpectedChar,
          "an empty placement gives the frame alone");
  Require(layout.Cells.size() >= FrameCellCount &&
              std::equal(frame.Cells.begin(), frame.Cells.end(), layout.Cells.begin()),
          "the frame comes first and unchanged");

  std::size_t stop = 0;
  while (stop < size && IsAccepted(placement[stop])) ++stop;
  Require(layout.UnexpectedChar.has_value() == (stop < size), "the walk stops at a bad byte");
  if (stop < size) {
    Require(*layout.UnexpectedChar == data[stop], "the reported byte is the first bad one");
  }

  std::size_t next = FrameCellCount;
  for (std::size_t i = 0; i < stop; ++i) {
    const std::size_t count = CellCountOf(placement[i]);
    Require(layout.Cells.size() - next >= count, "each byte appends all of its cells");
    for (std::size_t k = 0; k < count; ++k) CheckCell(placement[i], layout.Cells[next + k]);
    next += count;
  }
  Require(next == layout.Cells.size(), "no cells beyond those of the bytes walked");
  Require(layout.Cells.size() - FrameCellCount <= 8 * stop, "at most 8 cells per byte");
  return 0;
}
