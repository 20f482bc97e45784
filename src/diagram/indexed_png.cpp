#include "diagram/indexed_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>

#include "base/error.h"
#include "base/messages.h"
#include "diagram/pixel_buffer.h"
#include "diagram/png_chunks.h"
#include "diagram/png_export.h"

namespace velmora {

namespace {

constexpr std::uint8_t IndexedColour = 3;
constexpr int CompressionLevel = 9;
constexpr ChunkType PaletteChunk = {'P', 'L', 'T', 'E'};
constexpr ChunkType TransparencyChunk = {'t', 'R', 'N', 'S'};
enum Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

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

// The palette: colours that are not opaque first, then the most used; or
// nothing when the picture has more than MaxPaletteColours.
std::optional<std::vector<Colour>> PaletteOf(const Rows& rows) {
  std::unordered_map<Colour, std::uint64_t> counts;
  // Neighbouring pixels mostly share their colour: look it up once a run.
  // (References into the map survive its rehashing.)
  Colour last = 0;
  std::uint64_t* lastCount = nullptr;
  bool tooMany = false;
  for (std::int64_t y = 0; y < rows.Height() && !tooMany; ++y) {
    rows.ForEachPixel(y, [&](std::size_t, Colour colour) {
      if (lastCount == nullptr || colour != last) {
        last = colour;
        lastCount = &counts[colour];
      }
      ++*lastCount;
    });
    tooMany = counts.size() > MaxPaletteColours;
  }
  if (tooMany) return std::nullopt;
  std::vector<Colour> palette;
  for (const auto& [colour, count] : counts) palette.push_back(colour);
  std::sort(palette.begin(), palette.end(), [&counts](Colour a, Colour b) {
    const bool aOpaque = AlphaOf(a) == 255;
    const bool bOpaque = AlphaOf(b) == 255;
    if (aOpaque != bOpaque) return bOpaque;
    if (counts.at(a) != counts.at(b)) return counts.at(a) > counts.at(b);
    return a < b;
  });
  return palette;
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

IndexedImage IndexPixels(const Rows& rows, const std::vector<Colour>& palette, std::uint8_t depth) {
  std::unordered_map<Colour, std::uint8_t> indexOf;
  for (std::size_t i = 0; i < palette.size(); ++i) indexOf[palette[i]] = static_cast<std::uint8_t>(i);
  IndexedImage image;
  image.RowSize = (rows.Width() * depth + 7) / 8;
  image.Bytes.assign(image.RowSize * static_cast<std::size_t>(rows.Height()), 0);
  const unsigned perByte = 8 / depth;
  Colour last = palette.front();
  std::uint8_t index = 0;
  for (std::int64_t y = 0; y < rows.Height(); ++y) {
    std::uint8_t* row = image.Bytes.data() + static_cast<std::size_t>(y) * image.RowSize;
    rows.ForEachPixel(y, [&](std::size_t x, Colour colour) {
      // Pixels fill each byte from its high bits down.
      const auto shift = static_cast<unsigned>((perByte - 1 - x % perByte) * depth);
      if (colour != last) {
        last = colour;
        index = indexOf.at(colour);
      }
      row[x / perByte] |= static_cast<std::uint8_t>(index << shift);
    });
  }
  return image;
}

std::uint8_t PaethPredictor(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// One row filtered; the neighbour on the left is the byte before (one byte a
// pixel or less here), the row above is all zero for the top row.
void FilterRow(Filter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t size,
               std::uint8_t* out) {
  for (std::size_t i = 0; i < size; ++i) {
    const int left = i > 0 ? row[i - 1] : 0;
    const int up = above[i];
    const int upLeft = i > 0 ? above[i - 1] : 0;
    int predicted = 0;
    switch (filter) {
      case None: break;
      case Sub: predicted = left; break;
      case Up: predicted = up; break;
      case Average: predicted = (left + up) / 2; break;
      case Paeth: predicted = PaethPredictor(left, up, upLeft); break;
    }
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

// The sum of the filtered bytes taken as signed magnitudes: the usual guess
// at which filter deflates best.
std::uint64_t Magnitude(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(bytes[i])));
  return sum;
}

// The scanlines, each its filter byte and the filtered row.
std::vector<std::uint8_t> FilteredImageData(const IndexedImage& image, bool adaptive) {
  const std::size_t rowCount = image.Bytes.size() / std::max<std::size_t>(image.RowSize, 1);
  std::vector<std::uint8_t> data(rowCount * (1 + image.RowSize));
  const std::vector<std::uint8_t> zeros(image.RowSize, 0);
  std::vector<std::uint8_t> trial(image.RowSize);
  for (std::size_t y = 0; y < rowCount; ++y) {
    const std::uint8_t* row = image.Bytes.data() + y * image.RowSize;
    const std::uint8_t* above = y > 0 ? row - image.RowSize : zeros.data();
    std::uint8_t* out = data.data() + y * (1 + image.RowSize);
    Filter best = None;
    if (adaptive) {
      std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
      for (const Filter filter : {None, Sub, Up, Average, Paeth}) {
        FilterRow(filter, row, above, image.RowSize, trial.data());
        if (const std::uint64_t sum = Magnitude(trial.data(), trial.size()); sum < least) {
          least = sum;
          best = filter;
        }
      }
    }
    out[0] = best;
    FilterRow(best, row, above, image.RowSize, out + 1);
  }
  return data;
}

std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<std::uint8_t> stream(size);
  // With a bound-sized output the only possible failure is memory.
  if (compress2(stream.data(), &size, data.data(), data.size(), CompressionLevel) != Z_OK) {
    throw std::bad_alloc();
  }
  stream.resize(size);
  return stream;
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

}  // namespace

std::vector<std::uint8_t> EncodeCompactPng(const std::uint8_t* buffer, std::int64_t width,
                                           std::int64_t height) {
  const Rows rows(buffer, width, height);
  const std::optional<std::vector<Colour>> palette = PaletteOf(rows);
  if (!palette) return EncodePng(buffer, width, height);
  const std::uint8_t depth = BitDepthFor(palette->size());
  const IndexedImage image = IndexPixels(rows, *palette, depth);
  std::vector<std::uint8_t> stream = Deflated(FilteredImageData(image, false));
  if (std::vector<std::uint8_t> other = Deflated(FilteredImageData(image, true));
      other.size() < stream.size()) {
    stream = std::move(other);
  }
  // A chunk's length field holds at most 2^31 - 1.
  if (stream.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw VelmoraError(ErrorKind::Write, messages::StreamWrite);
  }
  std::vector<std::uint8_t> file(PngSignature.begin(), PngSignature.end());
  AppendHeaderChunk(file, width, height, depth, IndexedColour);
  AppendChunk(file, PaletteChunk, PaletteData(*palette));
  if (const std::vector<std::uint8_t> alphas = TransparencyData(*palette); !alphas.empty()) {
    AppendChunk(file, TransparencyChunk, alphas);
  }
  AppendChunk(file, DataChunk, stream);
  AppendChunk(file, EndChunk, {});
  return file;
}

}  // namespace velmora
