/*
 * Prints a table of how a font covers the diagram codes, with one row per code and a closing
 * summary, and writes a specimen sheet when one is asked for. RunCheckFont looks up each glyph
 * once for its row and adds the result to a Tally, from which both the summary and the exit status
 * are taken.
 */
#include "velmora/check_font_command.h"

#include <cstdio>
#include <vector>

#include "velmora/diagram_codes.h"
#include "velmora/exit_status.h"
#include "velmora/font.h"
#include "velmora/specimen_sheet.h"

namespace velmora {

namespace {

// Drawn and Plain split the codes in two, each with its own mapped count; Fitting and OneEm run
// over both groups.
struct Tally {
  int Drawn = 0;
  int DrawnMapped = 0;
  int Plain = 0;
  int PlainMapped = 0;
  int Fitting = 0;
  int OneEm = 0;
};

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string CodeLine(const DiagramCode& code, const GlyphInfo& fit, bool measured) {
  char line[128];
  // The field widths match the header row that RunCheckFont prints, so the two must change
  // together. The description is appended outside the fixed buffer, so its length is not limited.
  std::snprintf(line, sizeof line, "0x%02X  %-6s  %-7s  %-12s  ", code.Code, YesNo(fit.Mapped),
                measured ? YesNo(fit.FitsEm) : "-", measured ? YesNo(fit.OneEmAdvance) : "-");
  return line + code.What;
}

std::string Summary(const Tally& tally, bool measured, int codes) {
  std::string text = std::to_string(tally.DrawnMapped) + " of " + std::to_string(tally.Drawn) +
                     " codes velmora2 draws are mapped, " + std::to_string(tally.PlainMapped) +
                     " of " + std::to_string(tally.Plain) + " plain edges";
  // For a bitmap font the two em counts are left out, as its rows show "-" in those columns.
  if (measured) {
    text += "; " + std::to_string(tally.Fitting) + " of " + std::to_string(codes) +
            " glyphs fit the em square, " + std::to_string(tally.OneEm) + " have an advance of one em";
  }
  return text;
}

}  // namespace

int RunCheckFont(const CheckFontRequest& request, std::ostream& out) {
  const std::shared_ptr<const Font> font = Font::Load(request.FontPath);
  const bool measured = font->Scalable();
  out << "font " << request.FontPath << '\n';
  if (!font->HasAppleRoman()) {
    out << "no Apple Roman character map: the codes are looked up in the font's default map, as "
           "velmora2 does\n";
  }
  if (!measured) out << "a bitmap font: its glyphs are not measured against the em square\n";
  out << "code  mapped  fits em  advance 1 em  glyph\n";
  const std::vector<DiagramCode> codes = DiagramCodes();
  Tally tally;
  // The conditional expressions choose which counter to raise: a mapped code that velmora2 draws
  // adds to Drawn and DrawnMapped, an unmapped plain edge to Plain alone.
  for (const DiagramCode& code : codes) {
    const GlyphInfo& fit = font->Glyph(code.Code);
    out << CodeLine(code, fit, measured) << '\n';
    (code.DrawnByVelmora2 ? tally.Drawn : tally.Plain) += 1;
    (code.DrawnByVelmora2 ? tally.DrawnMapped : tally.PlainMapped) += fit.Mapped ? 1 : 0;
    tally.Fitting += fit.FitsEm ? 1 : 0;
    tally.OneEm += fit.OneEmAdvance ? 1 : 0;
  }
  out << Summary(tally, measured, static_cast<int>(codes.size())) << '\n';
  if (request.Sheet) WriteSpecimenSheet(*request.Sheet, *font, request.SheetSize, codes);
  // Only the codes velmora2 draws decide the status: one of them unmapped means failure, while
  // unmapped plain edges or glyphs outside the em square do not. The sheet is written before this,
  // whatever the result.
  return tally.DrawnMapped == tally.Drawn ? SuccessStatus : FailureStatus;
}

}  // namespace velmora
