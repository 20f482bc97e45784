#include "png/indexed_png.h"

#include <algorithm>
#include <array>

#include "png/pixel_buffer.h"

namespace velmora {

namespace {

// A pixel as R, G, B, A from the high byte down, so that sorting is stable
// across machines.
using Colour = std::uint32_t;

std::uint8_t AlphaOf(Colour colour) { return static_cast<std::uint8_t>(colour); }

// The colours of view row y (top first).
class Rows {
 public:
  explicit Rows(const PixelView& view) : view_(view) {}

  template <typename Visit>
  void ForEachPixel(std::int64_t y, Visit visit) const {
    const std::uint8_t* p = view_.Row(static_cast<std::int32_t>(y));
    const bool bgra = view_.Order == PixelOrder::Bgra;
    for (std::size_t x = 0; x < Width(); ++x, p += BytesPerPixel) {
      const Colour red = bgra ? p[2] : p[0];
      const Colour blue = bgra ? p[0] : p[2];
      visit(x, red << 24 | Colour{p[1]} << 16 | blue << 8 | p[3]);
    }
  }
  std::size_t Width() const { return static_cast<std::size_t>(view_.Width); }
  std::int64_t Height() const { return view_.Height; }

 private:
  const PixelView& view_;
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
void ImageData(const IndexedImage& image, std::vector<std::uint8_t>& data) {
  const std::size_t rowCount = image.Bytes.size() / std::max<std::size_t>(image.RowSize, 1);
  data.assign(rowCount * (1 + image.RowSize), 0);
  for (std::size_t y = 0; y < rowCount; ++y) {
    std::copy_n(image.Bytes.data() + y * image.RowSize, image.RowSize,
                data.data() + y * (1 + image.RowSize) + 1);
  }
}

std::vector<Colour> PaletteOf(const ColourCensus& census, const std::vector<std::uint8_t>& order) {
  std::vector<Colour> palette;
  for (const std::uint8_t number : order) palette.push_back(census.Colours()[number]);
  return palette;
}

std::vector<std::uint8_t> PaletteData(const std::vector<Colour>& palette) {
  std::vector<std::uint8_t> data;
  for (const Colour colour : palette) {
    data.insert(data.end(),
                {static_cast<std::uint8_t>(colour >> 24), static_cast<std::uint8_t>(colour >> 16),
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

bool IndexPicture(const PixelView& view, IndexedPicture& picture) {
  const Rows rows(view);
  ColourCensus census;
  if (!census.Take(rows)) return false;
  const std::vector<std::uint8_t> order = PaletteOrder(census);
  const std::vector<Colour> palette = PaletteOf(census, order);
  picture.BitDepth = BitDepthFor(palette.size());
  ImageData(IndexPixels(census, order, rows.Width(), picture.BitDepth), picture.ImageData);
  picture.Palette = PaletteData(palette);
  picture.Transparency = TransparencyData(palette);
  return true;
}

}  // namespace velmora
