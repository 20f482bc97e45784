/*
 * Reports how well a font serves for diagrams, as a table with a row per code, a summary and a
 * verdict. RunCheckFont loads the font, then passes each code's glyph to CodeLine for its row and
 * to Count for the tally; Summary and Verdict read nothing but that tally, so they must come after
 * the loop. Measurements count only where the glyph is mapped, the font is scalable and the glyph
 * loads, a condition that CodeLine and Count each work out for themselves and must keep the same.
 */
#include "cli/check_font_command.h"

#include <cstdio>
#include <vector>

#include "base/exit_status.h"
#include "cli/diagram_codes.h"
#include "cli/specimen_sheet.h"
#include "velmora/font.h"

namespace velmora {

namespace {

constexpr char Header[] =
    "code  char  mapped  loads  ink  fits em  advance 1 em  box x0 y0 x1 y1       advance  glyph\n";

// Counts gathered over the codes. Drawn and Plain split the codes between them, and their Mapped
// partners are never larger. A measured glyph falls in either Fitting or Overflowing, and likewise
// in either OneEm or OtherAdvance.
struct Tally {
  int Drawn = 0;
  int DrawnMapped = 0;
  int Plain = 0;
  int PlainMapped = 0;
  int Fitting = 0;
  int OneEm = 0;
  int Broken = 0;        // drawn by velmora2, mapped, and FreeType cannot load it
  int Overflowing = 0;   // mapped and measured, beyond the em square
  int OtherAdvance = 0;  // mapped and measured, not one em
};

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

// The code as the character it stands for in ASCII, for the eye.
std::string CharacterOf(std::uint8_t code) {
  // Blanks, control codes and codes from 0x7F up give an empty string, which the row pads to the
  // column's width: 0x41 shows "A", 0x20 nothing.
  return code > 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : std::string();
}

// Unmapped codes show "-": what glyph 0 measures says nothing of the font's
// diagram glyphs; nor does a glyph that does not load.
std::string CodeLine(const DiagramCode& code, const GlyphInfo& glyph, bool scalable) {
  const bool loaded = glyph.Mapped && scalable;
  // The columns open up in stages: whether the glyph loads is told for a mapped code of a scalable
  // font, and its ink, fit, advance and box only once it has loaded.
  const bool shown = loaded && glyph.Loads;
  char box[96] = "-";
  char advance[24] = "-";
  if (shown) {
    std::snprintf(box, sizeof box, "%lld %lld %lld %lld", static_cast<long long>(glyph.XMin),
                  static_cast<long long>(glyph.YMin), static_cast<long long>(glyph.XMax),
                  static_cast<long long>(glyph.YMax));
    std::snprintf(advance, sizeof advance, "%lld", static_cast<long long>(glyph.Advance));
  }
  char line[256];
  // The widths repeat the spacing of Header, so a column changed here must change there too. What
  // and LoadError are appended afterwards as strings, so their length is not bound by this buffer.
  std::snprintf(line, sizeof line, "0x%02X  %-4s  %-6s  %-5s  %-3s  %-7s  %-12s  %-20s  %-7s  ",
                code.Code, CharacterOf(code.Code).c_str(), YesNo(glyph.Mapped),
                loaded ? YesNo(glyph.Loads) : "-", shown ? YesNo(glyph.Ink) : "-",
                shown ? YesNo(glyph.FitsEm) : "-", shown ? YesNo(glyph.OneEmAdvance) : "-", box,
                advance);
  std::string text = line + code.What;
  if (loaded && !glyph.Loads) text += " (" + glyph.LoadError + ")";
  return text;
}

// Adds one code to the tally. The first two statements pick the counter to raise by whether
// velmora2 draws the code; an unmapped code adds to Drawn or Plain and to nothing else.
void Count(Tally& tally, const DiagramCode& code, const GlyphInfo& glyph, bool scalable) {
  (code.DrawnByVelmora2 ? tally.Drawn : tally.Plain) += 1;
  (code.DrawnByVelmora2 ? tally.DrawnMapped : tally.PlainMapped) += glyph.Mapped ? 1 : 0;
  const bool loaded = glyph.Mapped && scalable;
  const bool measured = loaded && glyph.Loads;
  // Limited to codes velmora2 draws, unlike the fit and advance counts below, which take in plain
  // edges as well.
  tally.Broken += loaded && !glyph.Loads && code.DrawnByVelmora2 ? 1 : 0;
  tally.Fitting += measured && glyph.FitsEm ? 1 : 0;
  tally.OneEm += measured && glyph.OneEmAdvance ? 1 : 0;
  tally.Overflowing += measured && !glyph.FitsEm ? 1 : 0;
  tally.OtherAdvance += measured && !glyph.OneEmAdvance ? 1 : 0;
}

std::string Summary(const Tally& tally, bool measured, int codes) {
  std::string text = std::to_string(tally.DrawnMapped) + " of " + std::to_string(tally.Drawn) +
                     " codes velmora2 draws are mapped, " + std::to_string(tally.PlainMapped) +
                     " of " + std::to_string(tally.Plain) + " plain edges";
  // For a bitmap font nothing was measured, so the second half of the line is left out instead of
  // reporting zeros.
  if (measured) {
    text += "; " + std::to_string(tally.Fitting) + " of " + std::to_string(codes) +
            " glyphs fit the em square, " + std::to_string(tally.OneEm) +
            (tally.OneEm == 1 ? " has" : " have") + " an advance of one em";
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
  // Each kind of shortfall adds at most one reason, in a fixed order. With 3 unmapped codes and 1
  // overflowing glyph the text ends "3 codes velmora2 draws are unmapped, 1 glyph leaves the em
  // square".
  if (const int unmapped = tally.Drawn - tally.DrawnMapped; unmapped > 0) {
    reasons.push_back(
        Counted(unmapped, "code velmora2 draws is unmapped", "codes velmora2 draws are unmapped"));
  }
  if (tally.Broken > 0) {
    reasons.push_back(Counted(tally.Broken, "glyph velmora2 draws does not load",
                              "glyphs velmora2 draws do not load"));
  }
  if (tally.Overflowing > 0) {
    reasons.push_back(
        Counted(tally.Overflowing, "glyph leaves the em square", "glyphs leave the em square"));
  }
  if (tally.OtherAdvance > 0) {
    reasons.push_back(
        Counted(tally.OtherAdvance, "advance is not one em", "advances are not one em"));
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
  const std::shared_ptr<const Font> font = Font::Load(request.FontPath);
  const bool scalable = font->Scalable();
  out << "font " << request.FontPath << '\n';
  if (!font->HasAppleRoman()) {
    out << "no Apple Roman character map: the codes are looked up in the font's default map, as "
           "velmora2 does\n";
  }
  if (scalable) {
    out << font->UnitsPerEm() << " font units to the em\n";
  } else {
    out << "a bitmap font: its glyphs are not measured against the em square\n";
  }
  out << Header;
  const std::vector<DiagramCode> codes = DiagramCodes();
  Tally tally;
  for (const DiagramCode& code : codes) {
    const GlyphInfo& glyph = font->Glyph(code.Code);
    out << CodeLine(code, glyph, scalable) << '\n';
    Count(tally, code, glyph, scalable);
  }
  out << Summary(tally, scalable, static_cast<int>(codes.size())) << '\n';
  out << Verdict(tally) << '\n';
  if (request.Sheet) WriteSpecimenSheet(*request.Sheet, *font, request.SheetSize, codes);
  // These are the four conditions under which Verdict finds no reason; a check added to one must
  // be added to the other, or the printed verdict and the exit status disagree.
  const bool passes = tally.DrawnMapped == tally.Drawn && tally.Broken == 0 &&
                      tally.Overflowing == 0 && tally.OtherAdvance == 0;
  return passes ? SuccessStatus : FailureStatus;
}

}  // namespace velmora
