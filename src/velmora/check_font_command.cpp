#include "velmora/check_font_command.h"

#include <cstdio>
#include <vector>

#include "diagram/font_face.h"
#include "velmora/diagram_codes.h"
#include "velmora/exit_status.h"
#include "velmora/specimen_sheet.h"

namespace velmora {

namespace {

constexpr char Header[] =
    "code  char  mapped  fits em  advance 1 em  box x0 y0 x1 y1       advance  glyph\n";

struct Tally {
  int Drawn = 0;
  int DrawnMapped = 0;
  int Plain = 0;
  int PlainMapped = 0;
  int Fitting = 0;
  int OneEm = 0;
  int Overflowing = 0;  // mapped and measured, beyond the em square
  int OtherAdvance = 0;  // mapped and measured, not one em
};

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

// The code as the character it stands for in ASCII, for the eye.
std::string CharacterOf(std::uint8_t code) {
  return code > 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : std::string();
}

// Unmapped codes show "-": what glyph 0 measures says nothing of the font's
// diagram glyphs.
std::string CodeLine(const DiagramCode& code, const GlyphFit& fit) {
  const bool shown = fit.Mapped && fit.Measured;
  char box[64] = "-";
  char advance[24] = "-";
  if (shown) {
    std::snprintf(box, sizeof box, "%ld %ld %ld %ld", fit.XMin, fit.YMin, fit.XMax, fit.YMax);
    std::snprintf(advance, sizeof advance, "%ld", fit.Advance);
  }
  char line[256];
  std::snprintf(line, sizeof line, "0x%02X  %-4s  %-6s  %-7s  %-12s  %-20s  %-7s  ", code.Code,
                CharacterOf(code.Code).c_str(), YesNo(fit.Mapped), shown ? YesNo(fit.FitsEm) : "-",
                shown ? YesNo(fit.OneEmAdvance) : "-", box, advance);
  return line + code.What;
}

void Count(Tally& tally, const DiagramCode& code, const GlyphFit& fit) {
  (code.DrawnByVelmora2 ? tally.Drawn : tally.Plain) += 1;
  (code.DrawnByVelmora2 ? tally.DrawnMapped : tally.PlainMapped) += fit.Mapped ? 1 : 0;
  const bool measured = fit.Mapped && fit.Measured;
  tally.Fitting += measured && fit.FitsEm ? 1 : 0;
  tally.OneEm += measured && fit.OneEmAdvance ? 1 : 0;
  tally.Overflowing += measured && !fit.FitsEm ? 1 : 0;
  tally.OtherAdvance += measured && !fit.OneEmAdvance ? 1 : 0;
}

std::string Summary(const Tally& tally, bool measured, int codes) {
  std::string text = std::to_string(tally.DrawnMapped) + " of " + std::to_string(tally.Drawn) +
                     " codes velmora2 draws are mapped, " + std::to_string(tally.PlainMapped) +
                     " of " + std::to_string(tally.Plain) + " plain edges";
  if (measured) {
    text += "; " + std::to_string(tally.Fitting) + " of " + std::to_string(codes) +
            " glyphs fit the em square, " + std::to_string(tally.OneEm) + " have an advance of one em";
  }
  return text;
}

// "N thing" or "N things".
std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whether the font can draw diagrams, and if not, the reasons counted.
std::string Verdict(const Tally& tally) {
  std::vector<std::string> reasons;
  if (const int unmapped = tally.Drawn - tally.DrawnMapped; unmapped > 0) {
    reasons.push_back(Counted(unmapped, "code velmora2 draws is unmapped", "codes velmora2 draws are unmapped"));
  }
  if (tally.Overflowing > 0) {
    reasons.push_back(Counted(tally.Overflowing, "glyph leaves the em square", "glyphs leave the em square"));
  }
  if (tally.OtherAdvance > 0) {
    reasons.push_back(Counted(tally.OtherAdvance, "advance is not one em", "advances are not one em"));
  }
  if (reasons.empty()) {
    return "verdict: a diagram font: every code velmora2 draws is mapped, and every glyph fits the "
           "em square with an advance of one em";
  }
  std::string text = "verdict: not a diagram font: ";
  for (std::size_t i = 0; i < reasons.size(); ++i) text += (i > 0 ? ", " : "") + reasons[i];
  return text;
}

}  // namespace

int RunCheckFont(const CheckFontRequest& request, std::ostream& out) {
  const FontFace face(request.FontPath);
  const bool measured = face.Scalable();
  out << "font " << request.FontPath << '\n';
  if (!face.HasAppleRoman()) {
    out << "no Apple Roman character map: the codes are looked up in the font's default map, as "
           "velmora2 does\n";
  }
  if (measured) {
    out << face.UnitsPerEm() << " font units to the em\n";
  } else {
    out << "a bitmap font: its glyphs are not measured against the em square\n";
  }
  out << Header;
  const std::vector<DiagramCode> codes = DiagramCodes();
  Tally tally;
  for (const DiagramCode& code : codes) {
    const GlyphFit fit = face.Inspect(code.Code);
    out << CodeLine(code, fit) << '\n';
    Count(tally, code, fit);
  }
  out << Summary(tally, measured, static_cast<int>(codes.size())) << '\n';
  out << Verdict(tally) << '\n';
  if (request.Sheet) WriteSpecimenSheet(*request.Sheet, request.FontPath, request.SheetSize, codes);
  return tally.DrawnMapped == tally.Drawn && tally.Overflowing == 0 && tally.OtherAdvance == 0
             ? SuccessStatus
             : FailureStatus;
}

}  // namespace velmora
