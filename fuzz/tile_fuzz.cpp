// The tile composition and the tile encoder on arbitrary styles and
// placements: byte 0 picks the shipped font and the look (transparent,
// flipped, plain edges, no frame), byte 1 the square size (1 to 40), byte 2
// the number of marked squares (0 to 3) and the bytes after it the squares;
// the rest is the placement, read leniently. A renderer composing tiles and
// one drawing every cell must give the same pixels; a picture written by the
// tile encoder must be one sound PNG whose zlib stream inflates (with its
// Adler-32 checked) to rows of filter 0 whose palette colours are exactly
// the drawn pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz_check.h"
#include "layout/board_scene.h"
#include "png/pixel_buffer.h"
#include "raster/board_picture.h"
#include "support/png_reader.h"
#include "velmora/font.h"

namespace {

using velmora::fuzzing::Require;
using velmora::testing::Bytes;

constexpr std::size_t HeaderSize = 3;
constexpr std::int32_t MaxFuzzSquareSize = 40;
constexpr std::size_t MaxMarks = 3;
// Renderers are costly to make; a few looks are kept between inputs.
constexpr std::size_t MaxKeptLooks = 8;
constexpr const char* Fonts[] = {"tolvendi/tolvfont.ttf", "tolvendi-serif/tolvfont-serif.ttf",
                                 "tolvendi-sans/tolvfont-sans.ttf",
                                 "tolvendi-small/tolvfont-small.ttf"};

using LookKey = std::tuple<std::uint8_t, std::int32_t, std::vector<int>>;

// A renderer of each composition, and a picture each.
struct Pair {
  explicit Pair(const velmora::BoardStyle& style)
      : Tiled(style, velmora::Composition::Tiles), Drawn(style, velmora::Composition::Drawing) {
    for (velmora::BoardPicture* picture : {&TiledPicture, &DrawnPicture}) {
      picture->Width = Tiled.Side();
      picture->Height = Tiled.Height();
      const auto side = static_cast<std::uint64_t>(picture->Width);
      picture->Pixels = velmora::AllocatePixelBuffer(velmora::BytesPerPixel * side * side);
    }
  }
  velmora::BoardRenderer Tiled;
  velmora::BoardRenderer Drawn;
  velmora::BoardPicture TiledPicture;
  velmora::BoardPicture DrawnPicture;
};

velmora::BoardStyle StyleOf(std::uint8_t look, std::int32_t size, const std::vector<int>& marks) {
  static std::shared_ptr<const velmora::Font> fonts[std::size(Fonts)];
  std::shared_ptr<const velmora::Font>& font = fonts[look % std::size(Fonts)];
  if (!font) {
    font = velmora::Font::Load(std::string(VELMORA_SOURCE_DIR "/fonts/") +
                               Fonts[look % std::size(Fonts)]);
  }
  velmora::BoardStyle style;
  style.Typeface = font;
  style.SquareSize = size;
  style.Ink = agg::rgba8(0x62, 0x57, 0x50, 255);
  if ((look & 0x04) == 0) style.Background = agg::rgba8(0xE0, 0xE2, 0xE4, 255);
  style.Layout = {(look & 0x08) != 0, (look & 0x10) == 0, (look & 0x20) == 0};
  style.MarkColor = agg::rgba8(0xFF, 0xD7, 0x00, 0x80);
  for (const int mark : marks) style.Marks.push_back({{mark % 8, mark / 8 % 8}});
  return style;
}

Pair& PairOf(const LookKey& key) {
  static std::map<LookKey, std::unique_ptr<Pair>> kept;
  if (const auto found = kept.find(key); found != kept.end()) return *found->second;
  if (kept.size() == MaxKeptLooks) kept.clear();
  const auto& [look, size, marks] = key;
  return *kept.emplace(key, std::make_unique<Pair>(StyleOf(look, size, marks))).first->second;
}

const Bytes* ChunkData(const velmora::testing::PngFile& png, const char* type) {
  const Bytes* found = nullptr;
  for (const auto& chunk : png.Chunks) {
    Require(chunk.CrcMatches, "every chunk's CRC matches");
    if (chunk.Type != type) continue;
    Require(found == nullptr, "one chunk of each type");
    found = &chunk.Data;
  }
  return found;
}

// The indexed file decodes to exactly the drawn pixels.
void CheckIndexedFile(const Bytes& file, const velmora::BoardPicture& drawn) {
  const velmora::testing::PngFile png = velmora::testing::ReadPng(file);
  Require(png.SignatureMatches && !png.Truncated, "a whole PNG file");
  const Bytes* header = ChunkData(png, "IHDR");
  const Bytes* palette = ChunkData(png, "PLTE");
  const Bytes* alphas = ChunkData(png, "tRNS");
  const Bytes* data = ChunkData(png, "IDAT");
  Require(header && palette && data && ChunkData(png, "IEND"), "IHDR, PLTE, IDAT and IEND");
  const auto side = static_cast<std::size_t>(drawn.Width);
  Require(velmora::testing::BigEndian32(*header, 0) == side &&
              velmora::testing::BigEndian32(*header, 4) == side && (*header)[8] == 8 &&
              (*header)[9] == 3,
          "IHDR: the picture's size, 8-bit indexed colour");
  const velmora::testing::Inflated rows = velmora::testing::Inflate(*data);
  Require(rows.Complete && rows.Data.size() == side * (side + 1),
          "the stream inflates whole, Adler-32 and all, to every row");
  for (std::size_t y = 0; y < side; ++y) {
    const std::uint8_t* row = rows.Data.data() + y * (side + 1);
    Require(row[0] == 0, "every row has filter None");
    const std::uint8_t* pixel = drawn.Pixels.get() + (side - 1 - y) * side * velmora::BytesPerPixel;
    for (std::size_t x = 0; x < side; ++x, pixel += velmora::BytesPerPixel) {
      const std::size_t index = row[1 + x];
      Require(3 * index + 2 < palette->size(), "every index is in the palette");
      const std::uint8_t alpha = alphas && index < alphas->size() ? (*alphas)[index] : 255;
      const std::uint8_t* colour = palette->data() + 3 * index;
      Require(colour[0] == pixel[2] && colour[1] == pixel[1] && colour[2] == pixel[0] &&
                  alpha == pixel[3],
              "every pixel decodes to the drawn one");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HeaderSize) return 0;
  const std::uint8_t look = data[0];
  const std::int32_t squareSize = 1 + data[1] % MaxFuzzSquareSize;
  const std::size_t markCount = std::min<std::size_t>(data[2] % (MaxMarks + 1), size - HeaderSize);
  std::vector<int> marks(data + HeaderSize, data + HeaderSize + markCount);
  const std::size_t used = HeaderSize + markCount;
  const std::string_view placement(reinterpret_cast<const char*>(data) + used, size - used);

  Pair& pair = PairOf({look, squareSize, marks});
  pair.Tiled.Draw(pair.Tiled.Scene(placement, velmora::SideToMove::None), pair.TiledPicture.View());
  pair.Drawn.Draw(pair.Drawn.Scene(placement, velmora::SideToMove::None), pair.DrawnPicture.View());
  const std::size_t bytes = velmora::BytesPerPixel *
                            static_cast<std::size_t>(pair.TiledPicture.Width) *
                            static_cast<std::size_t>(pair.TiledPicture.Width);
  Require(std::memcmp(pair.TiledPicture.Pixels.get(), pair.DrawnPicture.Pixels.get(), bytes) == 0,
          "the composed picture has the drawn pixels");
  Require(pair.Drawn.IndexedPicture() == nullptr, "a drawn picture is never indexed");
  if (velmora::DiagramTiles* tiles = pair.Tiled.IndexedPicture()) {
    Bytes file;
    tiles->AppendPng(file);
    CheckIndexedFile(file, pair.DrawnPicture);
  }
  return 0;
}
