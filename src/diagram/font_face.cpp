/*
 * Opens a font by path through FreeType and measures glyphs against the em square. The constructor
 * first probes the file itself, for the system's reason on failure, and then sets up the library,
 * the face and the character map that Inspect later looks codes up in.
 */
#include "diagram/font_face.h"

#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "base/file_descriptor.h"
#include "base/messages.h"

namespace velmora {

namespace {

// FreeType's own table of error texts, built the way fterrors.h offers.
struct FreeTypeErrorText {
  int Code;
  const char* Text;
};
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
// Ends the table with a null text, which FreeTypeText skips so that it never returns null.
#define FT_ERROR_END_LIST {0, nullptr}};
constexpr FreeTypeErrorText FreeTypeErrors[] =
#include FT_ERRORS_H

const char* FreeTypeText(FT_Error error) {
  for (const FreeTypeErrorText& entry : FreeTypeErrors) {
    if (entry.Code == error && entry.Text != nullptr) return entry.Text;
  }
  return "unknown FreeType error";
}

[[noreturn]] void RaiseLoadError(const std::string& path, const std::string& reason) {
  throw VelmoraError(ErrorKind::FileOpen,
                     messages::PathMessage(messages::UnableToLoadFont, path) + ": " + reason);
}

// FreeType says only "cannot open resource" for a file it cannot read; the
// system says why.
void CheckReadable(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen()) RaiseLoadError(path, std::strerror(errno));
  struct stat status {};
  // Opening a directory read-only succeeds, so it takes this check to report it as one.
  if (::fstat(fd.Get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    RaiseLoadError(path, std::strerror(EISDIR));
  }
}

}  // namespace

FontFace::FontFace(const std::string& path) {
  CheckReadable(path);
  if (const FT_Error error = FT_Init_FreeType(&library_); error != 0) {
    RaiseLoadError(path, FreeTypeText(error));
  }
  if (const FT_Error error = FT_New_Face(library_, path.c_str(), 0, &face_); error != 0) {
    // The destructor does not run when the constructor throws, so the library is released here.
    FT_Done_FreeType(library_);
    RaiseLoadError(path, FreeTypeText(error));
  }
  // On failure the face keeps the map FreeType chose at opening.
  appleRoman_ = FT_Select_Charmap(face_, FT_ENCODING_APPLE_ROMAN) == 0;
}

FontFace::~FontFace() {
  // The face goes first, because FT_Done_FreeType also destroys the faces that its library still
  // holds.
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

bool FontFace::Scalable() const { return FT_IS_SCALABLE(face_); }

GlyphFit FontFace::Inspect(std::uint8_t code) const {
  GlyphFit fit;
  const FT_UInt index = FT_Get_Char_Index(face_, code);
  fit.Mapped = index != 0;
  // Unscaled loading keeps coordinates in font units, comparable with units_per_EM. An unmapped
  // code has index 0 and is still measured, as glyph 0.
  if (!Scalable() || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
    return fit;
  }
  const FT_GlyphSlot glyph = face_->glyph;
  const FT_Pos em = face_->units_per_EM;
  FT_BBox box{};
  FT_Outline_Get_CBox(&glyph->outline, &box);
  // An empty outline has an all-zero box, which fits.
  fit.Measured = true;
  // With an em of 1000, an XMax of 1000 fits and a YMin of -1 does not. The control box covers
  // off-curve points, so it can exceed the ink.
  fit.FitsEm = box.xMin >= 0 && box.yMin >= 0 && box.xMax <= em && box.yMax <= em;
  fit.OneEmAdvance = glyph->metrics.horiAdvance == em;
  fit.XMin = box.xMin;
  fit.YMin = box.yMin;
  fit.XMax = box.xMax;
  fit.YMax = box.yMax;
  fit.Advance = glyph->metrics.horiAdvance;
  return fit;
}

}  // namespace velmora
