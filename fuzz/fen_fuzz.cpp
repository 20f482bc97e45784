// ParseFen on arbitrary bytes. Whatever it accepts lays out, as velmora2's
// walk reads its placement, as exactly 64 board cells after the frame with
// no unexpected byte; every field it gives is the text at its offset, the
// fields lie in order, and the side to move is the second field's. Whatever
// it refuses names an offset within the text (or just past it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "layout/glyph_grid.h"
#include "velmora/fen.h"

namespace {

using velmora::fuzzing::Require;

void CheckAccepted(std::string_view text, const velmora::Fen& fen) {
  const velmora::GlyphLayout layout = velmora::BuildGlyphCells(fen.Placement);
  Require(!layout.UnexpectedChar, "an accepted placement has no unexpected byte");
  Require(layout.Cells.size() == velmora::FrameCellCount + 64,
          "an accepted placement lays out as 64 board cells");
  for (const velmora::GlyphCell& cell : layout.Cells) {
    Require(cell.Column >= 0 && cell.Column < velmora::GridCells && cell.Row >= 0 &&
                cell.Row < velmora::GridCells,
            "every cell lies in the grid");
  }
  Require(!fen.Fields.empty() && fen.Fields.size() <= 6, "one to six fields");
  Require(fen.Fields.front().Text == fen.Placement, "the placement is the first field");
  std::size_t after = 0;
  for (const velmora::FenField& field : fen.Fields) {
    Require(field.Offset >= after && text.substr(field.Offset, field.Text.size()) == field.Text,
            "each field is the text at its offset, in order");
    after = field.Offset + field.Text.size();
  }
  Require(fen.SideToMove.has_value() == (fen.Fields.size() > 1), "a second field is the side");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = velmora::ParseFen(text);
  if (const auto* fen = std::get_if<velmora::Fen>(&parsed)) {
    CheckAccepted(text, *fen);
  } else {
    Require(std::get<velmora::FenProblem>(parsed).Offset <= text.size(),
            "a problem's offset lies within the text or just past it");
  }
  return 0;
}
