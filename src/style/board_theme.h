// The named looks of a board: the print look of the font's own hatched
// squares, and solid boards in the colours people know from screens. A theme
// gives the squares, the pieces' ink, the frame's glyphs and coordinates and
// the background behind them, and the annotations' colours; the caller's own
// colours win over it. Colours are 0xRRGGBB, opaque, but for the
// annotations'. Constants only; thread-safe.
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
  // 0xRRGGBBAA, translucent: each stands out on both square colours.
  std::uint32_t Mark = 0;
  std::uint32_t Arrow = 0;
  std::uint32_t LastMove = 0;
  std::uint32_t Check = 0;  // at the glow's core
};

inline constexpr char PrintThemeName[] = "print";

// print first, then the solid ones.
std::span<const BoardTheme> BoardThemes();

std::optional<BoardTheme> FindBoardTheme(std::string_view name);

// "print, brown, ..." for messages and help.
std::string_view BoardThemeNames();

}  // namespace velmora
