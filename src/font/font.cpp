#include "velmora/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "base/file_descriptor.h"
#include "base/filesystem.h"
#include "base/messages.h"
#include "base/out_of_memory.h"
#include "font/freetype_error.h"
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
// regular file is read (base/filesystem.h).
std::vector<std::uint8_t> ReadFontFile(const std::string& path) {
  const FileDescriptor fd = OpenRegularFile(path, messages::UnableToLoadFont);
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) RaiseLoadError(path, std::strerror(errno));
  if (status.st_size > MaxFontBytes) RaiseLoadError(path, std::strerror(EFBIG));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseLoadError(path, std::strerror(errno));
    if (got == 0) break;  // the file shrank while being read
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// FreeType's stream over bytes in memory reads like its stream over a file:
// a read past the end is short, so a font cut short fails where a file cut
// there would (FreeType's own memory stream reads zeros there instead and
// draws such glyphs empty).
unsigned long ReadBytes(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                        unsigned long count) {
  const auto& bytes = *static_cast<const std::vector<std::uint8_t>*>(stream->descriptor.pointer);
  if (offset > bytes.size()) return count == 0 ? 1 : 0;  // a seek past the end fails
  const std::size_t available = std::min<std::size_t>(count, bytes.size() - offset);
  if (available > 0) std::memcpy(buffer, bytes.data() + offset, available);
  return available;
}

// FreeType's library and face for the inspection at loading.
class Face {
 public:
  Face(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    stream_.size = bytes.size();
    stream_.descriptor.pointer = const_cast<std::vector<std::uint8_t>*>(&bytes);
    stream_.read = ReadBytes;
    if (const FT_Error error = FT_Init_FreeType(&library_); error != 0) Fail(error, name);
    FT_Open_Args arguments{};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = &stream_;
    if (FT_Error error = FT_Open_Face(library_, &arguments, 0, &face_); error != 0) {
      FT_Done_FreeType(library_);
      // Bytes too few for any format's header: opened by path, FreeType
      // tries its last format on the name and says so.
      if (error == FT_Err_Invalid_Stream_Operation) error = FT_Err_Unknown_File_Format;
      Fail(error, name);
    }
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face Get() const { return face_; }

 private:
  [[noreturn]] static void Fail(FT_Error error, const std::string& name) {
    if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    RaiseLoadError(name, FreeTypeErrorText(error));
  }

  FT_StreamRec stream_{};
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Which TrueType glyphs have an outline that the file lacks. FreeType takes
// a glyph table that runs past the end of the file for none at all and
// loads every glyph as an empty one without an error, so a font cut short
// would draw blank cells; the table directory says where the glyph table
// starts, head and loca where each glyph lies in it. The table's length is
// then cut to what the file holds (ClampGlyphTable), so that FreeType loads
// the glyphs that are there and a picture fails only for a glyph it draws
// that is not. Only the few fields needed are read, each checked against
// the bytes there are.
class GlyphExtents {
 public:
  explicit GlyphExtents(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
    std::uint64_t directory = 0;
    if (Tag(0) == "ttcf") directory = Read(12, 4);  // the first face of a collection
    const auto glyf = FindTable(directory, "glyf");
    const auto loca = FindTable(directory, "loca");
    const auto head = FindTable(directory, "head");
    if (!glyf || !loca || !head || head->Offset + 52 > bytes_.size()) return;
    if (glyf->Offset + glyf->Length > bytes_.size()) {
      glyfLengthAt_ = glyf->Entry + 12;
      glyfHeld_ = glyf->Offset < bytes_.size() ? bytes_.size() - glyf->Offset : 0;
    }
    locaOffset_ = loca->Offset;
    locaLength_ = loca->Length;
    longOffsets_ = Read(head->Offset + 50, 2) != 0;
  }

  // False when glyph index has an outline the file lacks.
  bool Complete(FT_UInt index) const {
    if (glyfLengthAt_ == 0 || locaLength_ == 0) return true;  // whole, or no TrueType outlines
    const std::uint64_t entry = longOffsets_ ? 4 : 2;
    const std::uint64_t at = locaOffset_ + index * entry;
    if ((index + 2) * entry > locaLength_ || at + 2 * entry > bytes_.size()) return false;
    const std::uint64_t scale = longOffsets_ ? 1 : 2;
    const std::uint64_t start = Read(at, entry) * scale;
    const std::uint64_t end = Read(at + entry, entry) * scale;
    return end <= start || end <= glyfHeld_;
  }

  // Cuts the glyph table's length in the table directory of bytes (the
  // bytes read) to what the file holds, when it runs past the end; whether
  // it did.
  bool ClampGlyphTable(std::vector<std::uint8_t>& bytes) const {
    if (glyfLengthAt_ == 0 || glyfLengthAt_ + 4 > bytes.size()) return false;
    for (std::uint64_t i = 0; i < 4; ++i) {
      bytes[glyfLengthAt_ + i] = static_cast<std::uint8_t>(glyfHeld_ >> (24 - 8 * i));
    }
    return true;
  }

 private:
  struct Table {
    std::uint64_t Entry = 0;  // in the table directory
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
  };

  std::uint64_t Read(std::uint64_t at, std::uint64_t size) const {
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size && at + i < bytes_.size(); ++i) {
      value = value << 8 | bytes_[at + i];
    }
    return value;
  }

  std::string Tag(std::uint64_t at) const {
    if (at + 4 > bytes_.size()) return {};
    return std::string(bytes_.begin() + static_cast<long>(at),
                       bytes_.begin() + static_cast<long>(at + 4));
  }

  std::optional<Table> FindTable(std::uint64_t directory, const char* tag) const {
    const std::uint64_t tables = Read(directory + 4, 2);
    for (std::uint64_t i = 0; i < tables; ++i) {
      const std::uint64_t entry = directory + 12 + 16 * i;
      if (entry + 16 > bytes_.size()) return std::nullopt;
      if (Tag(entry) == tag) return Table{entry, Read(entry + 8, 4), Read(entry + 12, 4)};
    }
    return std::nullopt;
  }

  const std::vector<std::uint8_t>& bytes_;
  std::uint64_t glyfLengthAt_ = 0;  // 0: the table is whole
  std::uint64_t glyfHeld_ = 0;
  std::uint64_t locaOffset_ = 0;
  std::uint64_t locaLength_ = 0;
  bool longOffsets_ = false;
};

// The outlines a picture takes: a glyph of more points costs seconds to
// rasterise, and one reaching further overflows cairo's coordinates.
constexpr short MaxGlyphPoints = 4096;
constexpr FT_Pos MaxGlyphReachEms = 4;

// Why the loaded outline is beyond those bounds, if it is.
std::string OutlineProblem(const FT_Outline& outline, const FT_BBox& box, FT_Pos em) {
  if (outline.n_points > MaxGlyphPoints) {
    return "its outline has " + std::to_string(outline.n_points) + " points, more than the " +
           std::to_string(MaxGlyphPoints) + " a glyph may have";
  }
  const FT_Pos reach = std::max({-box.xMin, -box.yMin, box.xMax, box.yMax});
  if (em > 0 && reach > MaxGlyphReachEms * em) {
    return "its outline reaches " + std::to_string((reach + em - 1) / em) +
           " em from its origin, more than the " + std::to_string(MaxGlyphReachEms) +
           " a glyph may";
  }
  return {};
}

GlyphInfo Inspect(FT_Face face, const GlyphExtents& extents, std::uint8_t code) {
  GlyphInfo info;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  info.Mapped = index != 0;
  if (!FT_IS_SCALABLE(face)) {
    info.Loads = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0;
    return info;
  }
  if (const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
      error != 0) {
    info.LoadError = FreeTypeErrorText(error);
    return info;
  }
  if (!extents.Complete(index)) {
    info.LoadError = "the file ends before its outline";
    return info;
  }
  const FT_GlyphSlot glyph = face->glyph;
  FT_BBox box{};
  FT_Outline_Get_CBox(&glyph->outline, &box);
  info.LoadError = OutlineProblem(glyph->outline, box, face->units_per_EM);
  if (!info.LoadError.empty()) return info;
  info.Loads = true;
  info.Ink = glyph->outline.n_points > 0;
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
  bool GlyphTableCut = false;
  bool Scalable = false;
  std::int64_t UnitsPerEm = 0;
  std::array<GlyphInfo, 256> Glyphs;
};

std::shared_ptr<const Font> Font::Load(const std::string& path) {
  return FromBytes(ReportingOutOfMemory([&] { return ReadFontFile(path); }), path);
}

std::shared_ptr<const Font> Font::FromBytes(std::vector<std::uint8_t> bytes,
                                            const std::string& name) {
  return ReportingOutOfMemory([&] { return Inspected(std::move(bytes), name); });
}

std::shared_ptr<const Font> Font::Inspected(std::vector<std::uint8_t> bytes,
                                            const std::string& name) {
  auto data = std::make_unique<Data>();
  data->Name = name;
  data->Bytes = std::move(bytes);
  {
    const GlyphExtents extents(data->Bytes);
    data->GlyphTableCut = extents.ClampGlyphTable(data->Bytes);
    const Face face(data->Bytes, name);
    data->AppleRoman = FT_Select_Charmap(face.Get(), FT_ENCODING_APPLE_ROMAN) == 0;
    data->Scalable = FT_IS_SCALABLE(face.Get());
    data->UnitsPerEm = face.Get()->units_per_EM;
    for (std::size_t code = 0; code < data->Glyphs.size(); ++code) {
      data->Glyphs[code] = Inspect(face.Get(), extents, static_cast<std::uint8_t>(code));
    }
  }
  return std::shared_ptr<const Font>(new Font(std::move(data)));
}

Font::Font(std::unique_ptr<Data> data) : data_(std::move(data)) {}

Font::~Font() = default;

const std::string& Font::Name() const { return data_->Name; }
const std::vector<std::uint8_t>& Font::Bytes() const { return data_->Bytes; }
bool Font::GlyphTableCut() const { return data_->GlyphTableCut; }
bool Font::HasAppleRoman() const { return data_->AppleRoman; }
bool Font::Scalable() const { return data_->Scalable; }
std::int64_t Font::UnitsPerEm() const { return data_->UnitsPerEm; }
const GlyphInfo& Font::Glyph(std::uint8_t code) const { return data_->Glyphs[code]; }

}  // namespace velmora
