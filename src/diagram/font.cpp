/*
 * Reads a font into memory and records how each of the 256 character codes maps, loads and sits on
 * the em square. Load reads the file and passes the bytes to FromBytes, which opens a temporary
 * FreeType face, selects the character map and then inspects the codes through it. The resulting
 * Font is constant and answers from its stored table, with no FreeType object behind it. Failure
 * to read or open the font is thrown, while a glyph that does not load is only noted in its entry.
 */
#include "velmora/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/file_descriptor.h"
#include "base/messages.h"
#include "diagram/freetype_error.h"
#include "velmora/error.h"

namespace velmora {

namespace {

// Larger than any diagram font, and than most fonts at all; a file beyond it
// is not read into memory.
constexpr off_t MaxFontBytes = off_t{256} << 20;

[[noreturn]] void RaiseLoadError(const std::string& path, const std::string& reason) {
  throw VelmoraError(ErrorKind::FileOpen,
                     messages::PathMessage(messages::UnableToLoadFont, path) + ": " + reason);
}

// Opened without blocking, so that a FIFO cannot hold the caller: only a
// regular file is read.
std::vector<std::uint8_t> ReadFontFile(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) RaiseLoadError(path, std::strerror(errno));
  struct stat status {};
  // Asks the open descriptor, not the path, so the checks hold for the very file that is read even
  // if the path is replaced meanwhile.
  if (::fstat(fd.Get(), &status) != 0) RaiseLoadError(path, std::strerror(errno));
  // Opening a directory for reading succeeds, so it needs its own test to get the system's usual
  // text.
  if (S_ISDIR(status.st_mode)) RaiseLoadError(path, std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode)) RaiseLoadError(path, messages::NotARegularFile);
  if (status.st_size > MaxFontBytes) RaiseLoadError(path, std::strerror(EFBIG));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  // read may return less than asked: if 600 of 1000 bytes arrive, the next call asks for 400 at
  // offset 600.
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseLoadError(path, std::strerror(errno));
    if (got == 0) break;  // the file shrank while being read
    done += static_cast<std::size_t>(got);
  }
  // Cuts the zero bytes left at the end when fewer bytes came than fstat promised.
  bytes.resize(done);
  return bytes;
}

// FreeType's library and face for the inspection at loading.
class Face {
 public:
  // FreeType reads the bytes in place without copying them, so the vector must outlive this object
  // and stay unchanged.
  Face(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (const FT_Error error = FT_Init_FreeType(&library_); error != 0) {
      if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
      RaiseLoadError(name, FreeTypeErrorText(error));
    }
    const FT_Error error = FT_New_Memory_Face(library_, bytes.data(),
                                              static_cast<FT_Long>(bytes.size()), 0, &face_);
    // A constructor that throws gets no destructor call, so the library is released here.
    if (error != 0) {
      FT_Done_FreeType(library_);
      if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
      RaiseLoadError(name, FreeTypeErrorText(error));
    }
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    // The face goes first, because closing the library also destroys the faces still open in it.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face Get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

GlyphInfo Inspect(FT_Face face, std::uint8_t code) {
  GlyphInfo info;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 means the code is unmapped; glyph 0 is still loaded and measured below.
  info.Mapped = index != 0;
  if (!FT_IS_SCALABLE(face)) {
    info.Loads = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0;
    return info;
  }
  // Unscaled loading gives font units, which compare directly with units_per_EM and need no pixel
  // size set.
  if (const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
      error != 0) {
    info.LoadError = FreeTypeErrorText(error);
    return info;
  }
  info.Loads = true;
  const FT_GlyphSlot glyph = face->glyph;
  info.Ink = glyph->outline.n_points > 0;
  FT_BBox box{};
  // The control box also encloses the curves' off-curve points, so it can be larger than the ink
  // itself.
  FT_Outline_Get_CBox(&glyph->outline, &box);
  info.XMin = box.xMin;
  info.YMin = box.yMin;
  info.XMax = box.xMax;
  info.YMax = box.yMax;
  info.Advance = glyph->metrics.horiAdvance;
  const FT_Pos em = face->units_per_EM;
  // An empty outline has an all-zero box, which fits.
  info.FitsEm = box.xMin >= 0 && box.yMin >= 0 && box.xMax <= em && box.yMax <= em;
  info.OneEmAdvance = info.Advance == em;
  return info;
}

}  // namespace

struct Font::Data {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  bool AppleRoman = false;
  bool Scalable = false;
  std::int64_t UnitsPerEm = 0;
  std::array<GlyphInfo, 256> Glyphs;
};

std::shared_ptr<const Font> Font::Load(const std::string& path) {
  return FromBytes(ReadFontFile(path), path);
}

std::shared_ptr<const Font> Font::FromBytes(std::vector<std::uint8_t> bytes,
                                            const std::string& name) {
  auto data = std::make_unique<Data>();
  data->Name = name;
  data->Bytes = std::move(bytes);
  {
    const Face face(data->Bytes, name);
    // Must precede the inspection, which looks codes up in the selected map. If the selection
    // fails, the face keeps the map it had.
    data->AppleRoman = FT_Select_Charmap(face.Get(), FT_ENCODING_APPLE_ROMAN) == 0;
    data->Scalable = FT_IS_SCALABLE(face.Get());
    data->UnitsPerEm = face.Get()->units_per_EM;
    for (std::size_t code = 0; code < data->Glyphs.size(); ++code) {
      data->Glyphs[code] = Inspect(face.Get(), static_cast<std::uint8_t>(code));
    }
  }
  return std::shared_ptr<const Font>(new Font(std::move(data)));
}

Font::Font(std::unique_ptr<Data> data) : data_(std::move(data)) {}

// Defined here because destroying the unique_ptr needs the complete Data type.
Font::~Font() = default;

const std::string& Font::Name() const { return data_->Name; }
const std::vector<std::uint8_t>& Font::Bytes() const { return data_->Bytes; }
bool Font::HasAppleRoman() const { return data_->AppleRoman; }
bool Font::Scalable() const { return data_->Scalable; }
std::int64_t Font::UnitsPerEm() const { return data_->UnitsPerEm; }
// An 8-bit code cannot exceed 255, so the lookup stays within the 256 entries.
const GlyphInfo& Font::Glyph(std::uint8_t code) const { return data_->Glyphs[code]; }

}  // namespace velmora
