// The named looks of a board: the print look of the font's own hatched
// squares, and solid boards in the colours people know from screens. A theme
// gives the squares, the pieces' ink, the frame's glyphs and coordinates and
// the background behind them; the caller's own colours win over it. Colours
// are 0xRRGGBB, opaque. Constants only; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velmora {

struct BoardTheme {
  std::string_view Name;
  bool SolidSquares = false;  // false: the font's own light and dark square glyphs
  std::uint32_t Light = 0;
  std::uint32_t Dark = 0;
  std::uint32_t Pieces = 0;       // the ink of the pieces
  std::uint32_t Coordinates = 0;  // the frame, its coordinates and the caption
  std::uint32_t Background = 0;
};

inline constexpr char PrintThemeName[] = "print";

// print first, then the solid ones.
std::span<const BoardTheme> BoardThemes();

std::optional<BoardTheme> FindBoardTheme(std::string_view name);

// "print, brown, ..." for messages and help.
std::string_view BoardThemeNames();

}  // namespace velmora
