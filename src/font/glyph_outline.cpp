/*
 * Turns a glyph's contours, read with FreeType in unscaled font units, into a ScenePath in ems,
 * and reads widths, kerning and line metrics from the same face. OutlineOf loads the glyph and has
 * FT_Outline_Decompose call the four step functions, which append to one Decomposition passed
 * along as the user pointer. The constructor opens the face and selects the character map on which
 * the code lookups depend. Outline and Advance load into the face's one glyph slot, so even these
 * const methods change shared state.
 */
#include "font/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

#include "base/messages.h"
#include "font/freetype_error.h"
#include "velmora/error.h"

namespace velmora {

namespace {

struct Decomposition {
  ScenePath Path;
  double PerUnit = 1;  // ems a font unit
  ScenePoint Current;
  bool Open = false;  // a contour has begun and is not closed yet
};

ScenePoint InEms(const FT_Vector* point, const Decomposition& to) {
  return {static_cast<double>(point->x) * to.PerUnit, static_cast<double>(point->y) * to.PerUnit};
}

Decomposition& Of(void* user) { return *static_cast<Decomposition*>(user); }

int MoveTo(const FT_Vector* to, void* user) {
  Decomposition& d = Of(user);
  // FreeType reports no end of a contour, so the next move closes the one before; OutlineOf closes
  // the last.
  if (d.Open) d.Path.Close();
  d.Current = InEms(to, d);
  d.Path.MoveTo(d.Current);
  d.Open = true;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  Decomposition& d = Of(user);
  d.Current = InEms(to, d);
  d.Path.LineTo(d.Current);
  return 0;
}

// The cubic with the same curve as the quadratic one: its control points
// two thirds of the way from each end to the quadratic's control point.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  Decomposition& d = Of(user);
  const ScenePoint c = InEms(control, d);
  const ScenePoint end = InEms(to, d);
  const auto twoThirds = [&c](ScenePoint from) {
    return ScenePoint{from.X + 2.0 / 3.0 * (c.X - from.X), from.Y + 2.0 / 3.0 * (c.Y - from.Y)};
  };
  // Current is still the curve's start here and moves on afterwards. From (0, 0) by (3, 3) to (6,
  // 0) the cubic's control points are (2, 2) and (4, 2).
  d.Path.CubicTo(twoThirds(d.Current), twoThirds(end), end);
  d.Current = end;
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  Decomposition& d = Of(user);
  d.Current = InEms(to, d);
  d.Path.CubicTo(InEms(control1, d), InEms(control2, d), d.Current);
  return 0;
}

ScenePath OutlineOf(FT_Face face, FT_UInt index) {
  Decomposition decomposition;
  // The load must come before the format test, since it fills face->glyph; testing units_per_EM
  // keeps the division below from a zero.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
      FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return decomposition.Path;
  }
  decomposition.PerUnit = 1.0 / face->units_per_EM;
  const FT_Outline_Funcs steps = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  if (FT_Outline_Decompose(&face->glyph->outline, &steps, &decomposition) != 0) return {};
  if (decomposition.Open) decomposition.Path.Close();
  return decomposition.Path;
}

}  // namespace

struct GlyphOutlines::Face {
  FT_Library Library = nullptr;
  FT_Face Handle = nullptr;

  // The face goes before its library, since FT_Done_FreeType destroys the faces still open and
  // would leave Handle dangling. This also runs when the GlyphOutlines constructor throws, with
  // one or both handles null.
  ~Face() {
    FT_Done_Face(Handle);
    FT_Done_FreeType(Library);
  }
};

bool GlyphOutlines::Maps(std::uint32_t code) const {
  return FT_Get_Char_Index(face_->Handle, code) != 0;
}

GlyphOutlines::GlyphOutlines(std::shared_ptr<const Font> font, CharacterMap map)
    : font_(std::move(font)), face_(std::make_unique<Face>()) {
  const std::vector<std::uint8_t>& bytes = font_->Bytes();
  FT_Error error = FT_Init_FreeType(&face_->Library);
  if (error == 0) {
    // FreeType reads these bytes in place without copying them; font_ keeps them alive and, being
    // declared before face_, is destroyed after it.
    error = FT_New_Memory_Face(face_->Library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                               &face_->Handle);
  }
  if (error != 0) {
    throw VelmoraError(ErrorKind::FileOpen,
                       messages::PathMessage(messages::UnableToLoadFont, font_->Name()) + ": " +
                           FreeTypeErrorText(error));
  }
  // Without the map the face keeps the one FreeType chose, as drawing does.
  FT_Select_Charmap(face_->Handle, map == CharacterMap::AppleRoman ? FT_ENCODING_APPLE_ROMAN
                                                                   : FT_ENCODING_UNICODE);
}

// Defined here, where Face is complete, because unique_ptr must see the whole type to delete it.
GlyphOutlines::~GlyphOutlines() = default;

ScenePath GlyphOutlines::Outline(std::uint32_t code) const {
  return OutlineOf(face_->Handle, FT_Get_Char_Index(face_->Handle, code));
}

double GlyphOutlines::Advance(std::uint32_t code) const {
  const FT_Face face = face_->Handle;
  if (face->units_per_EM == 0 || FT_Load_Glyph(face, FT_Get_Char_Index(face, code),
                                               FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
    return 0;
  }
  return static_cast<double>(face->glyph->metrics.horiAdvance) / face->units_per_EM;
}

double GlyphOutlines::Kerning(std::uint32_t left, std::uint32_t right) const {
  const FT_Face face = face_->Handle;
  FT_Vector delta{};
  if (!FT_HAS_KERNING(face) || face->units_per_EM == 0 ||
      FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                     FT_KERNING_UNSCALED, &delta) != 0) {
    return 0;
  }
  return static_cast<double>(delta.x) / face->units_per_EM;
}

// A kerning of -0.08 em at 20 ppem is -1.6 pixels, rounded to -2 and returned as -0.1 em. ppem is
// a divisor, so it must not be 0.
double GlyphOutlines::FittedKerning(std::uint32_t left, std::uint32_t right, double ppem) const {
  return std::round(Kerning(left, right) * ppem) / ppem;
}

double GlyphOutlines::Ascender() const {
  const FT_Face face = face_->Handle;
  // An ascender of 1600 in a face of height 2000 gives 0.8.
  return face->height == 0 ? 0 : static_cast<double>(face->ascender) / face->height;
}

double GlyphOutlines::Descender() const {
  const FT_Face face = face_->Handle;
  return face->height == 0 ? 0 : static_cast<double>(face->descender) / face->height;
}

}  // namespace velmora
