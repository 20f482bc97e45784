/*
 * Holds the fixed table of board looks, finds one by name and copies its colours into a diagram's
 * options. ApplyTheme goes through FindBoardTheme, and its error text lists the names that
 * BoardThemeNames joins from the same table, so a new table entry shows up in lookups and messages
 * alike. Packed colours are unpacked only when a theme is applied.
 */
#include "style/board_theme.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/ascii_case.h"
#include "velmora/error.h"
#include "velmora/theme.h"

namespace velmora {

namespace {

// The print look's colours are the diagram's defaults; its squares are the
// settings' defaults, which only a solid board would show.
constexpr std::array Themes = {
    BoardTheme{PrintThemeName, false, 0xC6BCB6, 0x96897F, 0x625750, 0x625750, 0xE0E2E4, 0xDC262658,
               0x1E3A8AA0, 0x3B82F680, 0xB80F20FF},
    BoardTheme{"brown", true, 0xF0D9B5, 0xB58863, 0x202020, 0x6B4E31, 0xF4EDE4, 0xDC262690,
               0x1E3A8AA8, 0xC9B800A8, 0xB80F20FF},
    BoardTheme{"blue", true, 0xDEE3E6, 0x8CA2AD, 0x202020, 0x4A5E69, 0xEEF1F3, 0xDC262668,
               0x7C2D12A0, 0xE6B400D0, 0xB80F20FF},
    BoardTheme{"green", true, 0xEEEED2, 0x769656, 0x202020, 0x4A6633, 0xF2F2E6, 0xDC262670,
               0x7C2D12A8, 0x9BC70080, 0xB80F20FF},
    BoardTheme{"grey", true, 0xDADADA, 0x9E9E9E, 0x202020, 0x505050, 0xF0F0F0, 0xDC262668,
               0x1E3A8AA0, 0x3B82F6B0, 0xB80F20FF},
};

// Red sits in the top byte and alpha in the lowest, each cast keeping the low eight bits:
// 0xDC262690 gives 220, 38, 38 and alpha 144.
Color ColorFromRgba(std::uint32_t rgba) {
  return {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
          static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
}

}  // namespace

std::span<const BoardTheme> BoardThemes() { return Themes; }

std::optional<BoardTheme> FindBoardTheme(std::string_view name) {
  const auto found = std::find_if(Themes.begin(), Themes.end(), [name](const BoardTheme& theme) {
    return EqualsInAnyCase(theme.Name, name);
  });
  if (found == Themes.end()) return std::nullopt;
  return *found;
}

std::string_view BoardThemeNames() {
  // Built on the first call and kept until the program ends, so the returned view stays valid;
  // initialisation of a local static is thread-safe.
  static const std::string names = [] {
    std::string list;
    for (const BoardTheme& theme : Themes)
      list += (list.empty() ? "" : ", ") + std::string(theme.Name);
    return list;
  }();
  return names;
}

void ApplyTheme(DiagramOptions& options, std::string_view name) {
  // The lookup comes before any write, so an unknown name throws with options unchanged.
  const std::optional<BoardTheme> theme = FindBoardTheme(name);
  if (!theme) {
    throw VelmoraError(ErrorKind::Conversion,
                       "'" + std::string(name) + "' is not a theme: " + ThemeNames());
  }
  // Cleared first because options may carry squares from an earlier theme, which the print look
  // would otherwise keep.
  options.Squares.reset();
  if (theme->SolidSquares) {
    options.Squares = SquareColors{ColorFromRgb(theme->Light), ColorFromRgb(theme->Dark)};
  }
  options.Ink = ColorFromRgb(theme->Pieces);
  // The print look draws its frame in the ink, as velmora2 does.
  options.CoordinateColor.reset();
  if (theme->SolidSquares) options.CoordinateColor = ColorFromRgb(theme->Coordinates);
  options.Background = ColorFromRgb(theme->Background);
  options.MarkColor = ColorFromRgba(theme->Mark);
  options.ArrowColor = ColorFromRgba(theme->Arrow);
  options.LastMoveColor = ColorFromRgba(theme->LastMove);
  options.CheckColor = ColorFromRgba(theme->Check);
}

std::string ThemeNames() { return std::string(BoardThemeNames()); }

}  // namespace velmora
