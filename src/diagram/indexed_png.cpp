#include "diagram/indexed_png.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>

#include "base/error.h"
#include "base/messages.h"
#include "diagram/pixel_buffer.h"
#include "diagram/png_chunks.h"
#include "diagram/png_export.h"
#include "diagram/png_image_data.h"

namespace velmora {

namespace {

constexpr std::uint8_t IndexedColour = 3;
constexpr ChunkType PaletteChunk = {'P', 'L', 'T', 'E'};
constexpr ChunkType TransparencyChunk = {'t', 'R', 'N', 'S'};

// A pixel as R, G, B, A from the high byte down, so that sorting is stable
// across machines.
using Colour = std::uint32_t;

std::uint8_t AlphaOf(Colour colour) { return static_cast<std::uint8_t>(colour); }

// The colours of picture row y (top first) of the buffer.
class Rows {
 public:
  Rows(const std::uint8_t* buffer, std::int64_t width, std::int64_t height)
      : buffer_(buffer), width_(static_cast<std::size_t>(width)), height_(height) {}

  template <typename Visit>
  void ForEachPixel(std::int64_t y, Visit visit) const {
    const std::uint8_t* p = buffer_ + static_cast<std::size_t>(height_ - 1 - y) * BytesPerPixel * width_;
    for (std::size_t x = 0; x < width_; ++x, p += BytesPerPixel) {
      visit(x, Colour{p[2]} << 24 | Colour{p[1]} << 16 | Colour{p[0]} << 8 | p[3]);
    }
  }
  std::size_t Width() const { return width_; }
  std::int64_t Height() const { return height_; }

 private:
  const std::uint8_t* buffer_;
  std::size_t width_;
  std::int64_t height_;
};

// The picture's colours in the order first met, each pixel as the number of
// its colour, with a hash table of its own: a diagram's anti-aliased edges
// change colour at almost every pixel, and a general map is slow at that.
class ColourCensus {
 public:
  // False once the picture has more than MaxPaletteColours colours.
  bool Take(const Rows& rows) {
    numbers_.resize(rows.Width() * static_cast<std::size_t>(rows.Height()));
    std::uint8_t* next = numbers_.data();
    // Neighbouring pixels mostly share their colour: look it up once a run.
    Colour last = 0;
    int lastNumber = -1;
    bool full = false;
    for (std::int64_t y = 0; y < rows.Height() && !full; ++y) {
      rows.ForEachPixel(y, [&](std::size_t, Colour colour) {
        if (colour != last || lastNumber < 0) {
          last = colour;
          lastNumber = NumberOf(colour);
          full = full || lastNumber < 0;
        }
        *next++ = static_cast<std::uint8_t>(lastNumber);
      });
    }
    if (full) return false;
    for (const std::uint8_t number : numbers_) ++counts_[number];
    return true;
  }
  const std::vector<Colour>& Colours() const { return colours_; }
  // Pixels of each colour, by number.
  const std::array<std::uint64_t, MaxPaletteColours>& Counts() const { return counts_; }
  const std::vector<std::uint8_t>& Numbers() const { return numbers_; }

 private:
  static constexpr std::size_t Slots = 1024;  // a power of two, four times the colours

  // The colour's number; -1 when there is no room.
  int NumberOf(Colour colour) {
    std::size_t slot = (colour * 2654435761u) >> 22 & (Slots - 1);
    for (;; slot = (slot + 1) & (Slots - 1)) {
      if (slots_[slot] < 0) {
        if (colours_.size() == MaxPaletteColours) return -1;
        slots_[slot] = static_cast<int>(colours_.size());
        colours_.push_back(colour);
      }
      const int number = slots_[slot];
      if (colours_[static_cast<std::size_t>(number)] == colour) return number;
    }
  }

  std::array<int, Slots> slots_ = MakeEmptySlots();
  std::vector<Colour> colours_;
  std::array<std::uint64_t, MaxPaletteColours> counts_{};
  std::vector<std::uint8_t> numbers_;

  static std::array<int, Slots> MakeEmptySlots() {
    std::array<int, Slots> slots;
    slots.fill(-1);
    return slots;
  }
};

// The palette order: colours that are not opaque first (so that tRNS is
// short), then the most used; as numbers of the census.
std::vector<std::uint8_t> PaletteOrder(const ColourCensus& census) {
  const std::vector<Colour>& colours = census.Colours();
  const auto& counts = census.Counts();
  std::vector<std::uint8_t> order(colours.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint8_t>(i);
  std::sort(order.begin(), order.end(), [&](std::uint8_t a, std::uint8_t b) {
    const bool aOpaque = AlphaOf(colours[a]) == 255;
    const bool bOpaque = AlphaOf(colours[b]) == 255;
    if (aOpaque != bOpaque) return bOpaque;
    if (counts[a] != counts[b]) return counts[a] > counts[b];
    return colours[a] < colours[b];
  });
  return order;
}

std::uint8_t BitDepthFor(std::size_t colours) {
  for (const std::uint8_t depth : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{4}}) {
    if (colours <= (std::size_t{1} << depth)) return depth;
  }
  return 8;
}

// The packed palette indices, top row first, rows of RowSize bytes.
struct IndexedImage {
  std::size_t RowSize = 0;
  std::vector<std::uint8_t> Bytes;
};

IndexedImage IndexPixels(const ColourCensus& census, const std::vector<std::uint8_t>& order,
                         std::size_t width, std::uint8_t depth) {
  std::array<std::uint8_t, MaxPaletteColours> indexOf{};
  for (std::size_t i = 0; i < order.size(); ++i) indexOf[order[i]] = static_cast<std::uint8_t>(i);
  const std::vector<std::uint8_t>& numbers = census.Numbers();
  const std::size_t height = numbers.size() / width;
  IndexedImage image;
  image.RowSize = (width * depth + 7) / 8;
  image.Bytes.assign(image.RowSize * height, 0);
  const unsigned perByte = 8 / depth;
  if (depth == 8) {
    for (std::size_t i = 0; i < numbers.size(); ++i) image.Bytes[i] = indexOf[numbers[i]];
    return image;
  }
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* number = numbers.data() + y * width;
    std::uint8_t* row = image.Bytes.data() + y * image.RowSize;
    for (std::size_t x = 0; x < width; ++x) {
      // Pixels fill each byte from its high bits down.
      const auto shift = static_cast<unsigned>((perByte - 1 - x % perByte) * depth);
      row[x / perByte] |= static_cast<std::uint8_t>(indexOf[number[x]] << shift);
    }
  }
  return image;
}

// The scanlines, each the filter byte None and the row: on palette indices
// the other filters give larger files (none won on a sample of 500
// diagrams), and trying them costs more than compressing.
std::vector<std::uint8_t> ImageData(const IndexedImage& image) {
  const std::size_t rowCount = image.Bytes.size() / std::max<std::size_t>(image.RowSize, 1);
  std::vector<std::uint8_t> data(rowCount * (1 + image.RowSize));
  for (std::size_t y = 0; y < rowCount; ++y) {
    std::copy_n(image.Bytes.data() + y * image.RowSize, image.RowSize,
                data.data() + y * (1 + image.RowSize) + 1);
  }
  return data;
}

std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> stream;
  AppendZlibStream(stream, data.data(), data.size(), PngCompressor::Libdeflate);
  return stream;
}

std::vector<Colour> PaletteOf(const ColourCensus& census, const std::vector<std::uint8_t>& order) {
  std::vector<Colour> palette;
  for (const std::uint8_t number : order) palette.push_back(census.Colours()[number]);
  return palette;
}

std::vector<std::uint8_t> PaletteData(const std::vector<Colour>& palette) {
  std::vector<std::uint8_t> data;
  for (const Colour colour : palette) {
    data.insert(data.end(), {static_cast<std::uint8_t>(colour >> 24),
                             static_cast<std::uint8_t>(colour >> 16),
                             static_cast<std::uint8_t>(colour >> 8)});
  }
  return data;
}

// The alphas up to the last entry that is not opaque; empty when all are.
std::vector<std::uint8_t> TransparencyData(const std::vector<Colour>& palette) {
  std::vector<std::uint8_t> data;
  for (const Colour colour : palette) {
    if (AlphaOf(colour) == 255) break;
    data.push_back(AlphaOf(colour));
  }
  return data;
}

std::vector<Colour> ColoursOf(const std::vector<PaletteColour>& palette) {
  std::vector<Colour> colours;
  for (const PaletteColour& c : palette) {
    colours.push_back(Colour{c.R} << 24 | Colour{c.G} << 16 | Colour{c.B} << 8 | c.A);
  }
  return colours;
}

}  // namespace

void AppendIndexedPngHead(std::vector<std::uint8_t>& file, std::int64_t width,
                          std::int64_t height, const std::vector<PaletteColour>& palette) {
  const std::vector<Colour> colours = ColoursOf(palette);
  file.insert(file.end(), PngSignature.begin(), PngSignature.end());
  AppendHeaderChunk(file, width, height, 8, IndexedColour);
  AppendChunk(file, PaletteChunk, PaletteData(colours));
  if (const std::vector<std::uint8_t> alphas = TransparencyData(colours); !alphas.empty()) {
    AppendChunk(file, TransparencyChunk, alphas);
  }
}

std::vector<std::uint8_t> EncodeCompactPng(const std::uint8_t* buffer, std::int64_t width,
                                           std::int64_t height) {
  const Rows rows(buffer, width, height);
  ColourCensus census;
  if (!census.Take(rows)) return EncodePng(buffer, width, height, PngCompressor::Libdeflate);
  const std::vector<std::uint8_t> order = PaletteOrder(census);
  const std::vector<Colour> palette = PaletteOf(census, order);
  const std::uint8_t depth = BitDepthFor(palette.size());
  const IndexedImage image = IndexPixels(census, order, rows.Width(), depth);
  const std::vector<std::uint8_t> stream = Deflated(ImageData(image));
  // A chunk's length field holds at most 2^31 - 1.
  if (stream.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw VelmoraError(ErrorKind::Write, messages::StreamWrite);
  }
  std::vector<std::uint8_t> file(PngSignature.begin(), PngSignature.end());
  AppendHeaderChunk(file, width, height, depth, IndexedColour);
  AppendChunk(file, PaletteChunk, PaletteData(palette));
  if (const std::vector<std::uint8_t> alphas = TransparencyData(palette); !alphas.empty()) {
    AppendChunk(file, TransparencyChunk, alphas);
  }
  AppendChunk(file, DataChunk, stream);
  AppendChunk(file, EndChunk, {});
  return file;
}

}  // namespace velmora
