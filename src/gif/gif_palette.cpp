/*
 * Reduces picture pixels to at most 256 palette entries and one index byte a pixel. KeysOfPixels
 * makes a colour key of each pixel, ChangedKeys and Union find and merge rectangles, and IndexArea
 * or IndexAreaBy indexes one. IndexArea first counts the distinct keys in a KeyTable, because
 * their number decides whether the palette can be exact and their counts shape it, then turns each
 * pixel's entry number into its palette index. IndexAreaBy instead fills the table from a ready
 * palette and gives up at the first unknown key.
 */
#include "gif/gif_palette.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace velmora {

namespace {

constexpr std::size_t BytesPerPixel = 4;

std::uint8_t Red(ColourKey key) { return static_cast<std::uint8_t>(key >> 16); }
std::uint8_t Green(ColourKey key) { return static_cast<std::uint8_t>(key >> 8); }
std::uint8_t Blue(ColourKey key) { return static_cast<std::uint8_t>(key); }

ColourKey KeyOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red << 16 | green << 8 | blue;
}

// Adding 127 before the division rounds to the nearest value: channel 201 at alpha 128 over matte
// 0 is 25728 / 255, about 100.9, and gives 101 where plain division gives 100.
std::uint32_t Matted(std::uint32_t channel, std::uint32_t alpha, std::uint32_t matte) {
  return (channel * alpha + matte * (255 - alpha) + 127) / 255;
}

// The distinct keys of an area with their pixel counts and palette entries:
// open addressing, since a diagram's edges change colour at almost every
// pixel and a general map is slow at that.
class KeyTable {
 public:
  struct Entry {
    ColourKey Key = 0;
    std::uint64_t Count = 0;
    std::uint8_t Index = 0;
  };

  // The slot count starts as a power of two and doubles from there, so masking with size - 1 wraps
  // a slot number.
  KeyTable() { slots_.assign(1024, Empty); }

  // Returns the key's entry, adding one with count 0 when the key is new. The reference holds
  // until the next key is added, which may move the entries.
  Entry& Find(ColourKey key) {
    std::size_t slot = SlotOf(key);
    while (slots_[slot] != Empty) {
      Entry& entry = entries_[slots_[slot]];
      if (entry.Key == key) return entry;
      slot = (slot + 1) & (slots_.size() - 1);
    }
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({key, 0, 0});
    // At least half the slots stay empty, so the probing above ends at a free one. With 1024 slots
    // the 513th entry makes the table grow.
    if (2 * entries_.size() > slots_.size()) Grow();
    return entries_.back();
  }

  std::vector<Entry>& Entries() { return entries_; }

 private:
  static constexpr std::uint32_t Empty = std::numeric_limits<std::uint32_t>::max();

  // The product wraps at 32 bits, and the shift binds tighter than the mask, so the slot comes
  // from bit 7 of the product upward.
  std::size_t SlotOf(ColourKey key) const { return (key * 2654435761u) >> 7 & (slots_.size() - 1); }

  // Entries keep their places; only the slots are laid out again.
  void Grow() {
    slots_.assign(2 * slots_.size(), Empty);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::size_t slot = SlotOf(entries_[i].Key);
      while (slots_[slot] != Empty) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = static_cast<std::uint32_t>(i);
    }
  }

  std::vector<std::uint32_t> slots_;
  std::vector<Entry> entries_;
};

template <typename Visit>
void ForEachKey(const std::vector<ColourKey>& keys, std::int32_t width, const PixelArea& area,
                Visit visit) {
  for (std::int32_t y = area.Y; y < area.Y + area.Height; ++y) {
    const ColourKey* row = keys.data() + static_cast<std::size_t>(y) * width + area.X;
    for (std::int32_t x = 0; x < area.Width; ++x) visit(row[x]);
  }
}

// Counts the area's keys, and gives each pixel the number of its entry.
void CountKeys(const std::vector<ColourKey>& keys, std::int32_t width, const PixelArea& area,
               KeyTable& table, std::vector<std::uint32_t>& numbers) {
  numbers.resize(static_cast<std::size_t>(area.Width) * area.Height);
  std::uint32_t* next = numbers.data();
  // Neighbouring pixels mostly share their colour: look it up once a run.
  KeyTable::Entry* last = nullptr;
  std::uint32_t number = 0;
  ForEachKey(keys, width, area, [&](ColourKey key) {
    if (last == nullptr || last->Key != key) {
      last = &table.Find(key);
      // Taken right after Find, while last points into the current storage. The number, unlike the
      // pointer, stays good when the entries move.
      number = static_cast<std::uint32_t>(last - table.Entries().data());
    }
    ++last->Count;
    *next++ = number;
  });
}

using Entries = std::vector<KeyTable::Entry>;

int Channel(ColourKey key, int channel) {
  return channel == 0 ? Red(key) : channel == 1 ? Green(key) : Blue(key);
}

// A box of the median cut: entries [Begin, End) of the colours.
struct Box {
  std::size_t Begin = 0;
  std::size_t End = 0;
  int Widest = 0;  // the channel of the largest spread
  int Spread = 0;
};

Box MeasureBox(const Entries& colours, std::size_t begin, std::size_t end) {
  std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
  for (std::size_t i = begin; i < end; ++i) {
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], Channel(colours[i].Key, c));
      high[c] = std::max(high[c], Channel(colours[i].Key, c));
    }
  }
  Box box{begin, end, 0, -1};
  for (int c = 0; c < 3; ++c) {
    if (high[c] - low[c] > box.Spread) box = {begin, end, c, high[c] - low[c]};
  }
  return box;
}

// Splits the box at the median of its pixels along its widest channel; both
// halves keep at least one colour.
std::pair<Box, Box> SplitBox(Entries& colours, const Box& box) {
  const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.Begin);
  const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.End);
  std::sort(first, last, [&](const KeyTable::Entry& a, const KeyTable::Entry& b) {
    return Channel(a.Key, box.Widest) < Channel(b.Key, box.Widest);
  });
  std::uint64_t total = 0;
  for (auto i = first; i != last; ++i) total += i->Count;
  std::uint64_t below = 0;
  std::size_t cut = box.Begin + 1;
  // Walks up until half the pixels lie below the cut. Counts 5, 1, 1, 1 cut after the first entry,
  // as 2 * 5 >= 8; counts 1, 1, 8 do not reach half in time, so the loop's bound cuts before the
  // last entry. The box must hold at least two entries.
  for (std::size_t i = box.Begin; i + 1 < box.End; ++i) {
    below += colours[i].Count;
    cut = i + 1;
    if (2 * below >= total) break;
  }
  return {MeasureBox(colours, box.Begin, cut), MeasureBox(colours, cut, box.End)};
}

// At most count opaque colours for the entries, each the most used of its box.
std::vector<Color> MedianCut(Entries colours, std::size_t count) {
  std::vector<Box> boxes{MeasureBox(colours, 0, colours.size())};
  while (boxes.size() < count) {
    const auto widest = std::max_element(
        boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.Spread < b.Spread; });
    // A widest spread of 0 means the boxes are down to one colour each, since the keys are
    // distinct, and nothing is left to split.
    if (widest->Spread <= 0) break;
    const auto [low, high] = SplitBox(colours, *widest);
    *widest = low;
    // push_back may move the boxes and invalidate widest, so the low half is stored first.
    boxes.push_back(high);
  }
  std::vector<Color> palette;
  for (const Box& box : boxes) {
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.Begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.End);
    const ColourKey key = std::max_element(first, last, [](const auto& a, const auto& b) {
                            return a.Count < b.Count;
                          })->Key;
    palette.push_back({Red(key), Green(key), Blue(key), 255});
  }
  return palette;
}

// The squared distance orders colours as the distance itself would, without a root; its largest
// value, 3 * 255 * 255 = 195075, fits an int.
int Distance(ColourKey key, const Color& colour) {
  const int red = Red(key) - colour.R, green = Green(key) - colour.G, blue = Blue(key) - colour.B;
  return red * red + green * green + blue * blue;
}

// Searches the first count entries, of which there must be at least one; on a tie the lower index
// stays.
std::uint8_t Nearest(ColourKey key, const std::vector<Color>& palette, std::size_t count) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < count; ++i) {
    if (Distance(key, palette[i]) < Distance(key, palette[best])) best = i;
  }
  return static_cast<std::uint8_t>(best);
}

// The palette of a table of more than 256 keys: transparent keeps an entry
// of its own, the opaque colours share the rest.
void Quantise(KeyTable& table, IndexedArea& indexed) {
  // Copies the entries, because MedianCut reorders them while the table's slots and the pixels'
  // entry numbers refer to them by place.
  Entries opaque;
  bool transparent = false;
  for (const KeyTable::Entry& entry : table.Entries()) {
    if (entry.Key == TransparentKey) {
      transparent = true;
    } else {
      opaque.push_back(entry);
    }
  }
  indexed.Palette = MedianCut(std::move(opaque), MaxGifColours - (transparent ? 1 : 0));
  // Counted before the transparent entry is added, so that Nearest cannot give an opaque pixel
  // that entry, whose black is a mere filler.
  const std::size_t colours = indexed.Palette.size();
  if (transparent) {
    indexed.Transparent = static_cast<std::uint8_t>(colours);
    indexed.Palette.push_back({0, 0, 0, 255});
  }
  for (KeyTable::Entry& entry : table.Entries()) {
    entry.Index = entry.Key == TransparentKey ? *indexed.Transparent
                                              : Nearest(entry.Key, indexed.Palette, colours);
  }
}

// Every key its own entry, the most used first.
void ExactPalette(KeyTable& table, IndexedArea& indexed) {
  Entries& entries = table.Entries();
  // Sorts places instead of the entries themselves, whose positions the pixels' numbers rely on.
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (entries[a].Count != entries[b].Count) return entries[a].Count > entries[b].Count;
    // Equal counts fall back on the key, which is unique, so the order does not depend on how
    // std::sort treats ties.
    return entries[a].Key < entries[b].Key;
  });
  for (std::size_t i = 0; i < order.size(); ++i) {
    KeyTable::Entry& entry = entries[order[i]];
    // Fits a byte because IndexArea comes here with at most 256 entries.
    entry.Index = static_cast<std::uint8_t>(i);
    if (entry.Key == TransparentKey) {
      indexed.Transparent = entry.Index;
      indexed.Palette.push_back({0, 0, 0, 255});
    } else {
      indexed.Palette.push_back({Red(entry.Key), Green(entry.Key), Blue(entry.Key), 255});
    }
  }
}

}  // namespace

void KeysOfPixels(const PixelView& view, Color matte, std::vector<ColourKey>& keys) {
  keys.resize(static_cast<std::size_t>(view.Width) * static_cast<std::size_t>(view.Height));
  const bool bgra = view.Order == PixelOrder::Bgra;
  ColourKey* out = keys.data();
  for (std::int32_t y = 0; y < view.Height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (std::int32_t x = 0; x < view.Width; ++x, p += BytesPerPixel) {
      const std::uint32_t red = bgra ? p[2] : p[0];
      const std::uint32_t blue = bgra ? p[0] : p[2];
      const std::uint32_t alpha = p[3];
      if (alpha == 255) {
        *out++ = KeyOf(red, p[1], blue);
      } else if (alpha == 0) {
        *out++ = TransparentKey;
      } else {
        *out++ = KeyOf(Matted(red, alpha, matte.R), Matted(p[1], alpha, matte.G),
                       Matted(blue, alpha, matte.B));
      }
    }
  }
}

void IndexArea(const std::vector<ColourKey>& keys, std::int32_t width, const PixelArea& area,
               IndexedArea& indexed) {
  KeyTable table;
  std::vector<std::uint32_t> numbers;
  CountKeys(keys, width, area, table, numbers);
  // ExactPalette appends, and neither palette builder resets Transparent, so what an earlier area
  // left must go first.
  indexed.Palette.clear();
  indexed.Transparent.reset();
  if (table.Entries().size() <= MaxGifColours) {
    ExactPalette(table, indexed);
  } else {
    Quantise(table, indexed);
  }
  const Entries& entries = table.Entries();
  indexed.Indices.resize(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) indexed.Indices[i] = entries[numbers[i]].Index;
}

bool IndexAreaBy(const std::vector<ColourKey>& keys, std::int32_t width, const PixelArea& area,
                 const IndexedArea& palette, std::vector<std::uint8_t>& indices) {
  KeyTable table;
  for (std::size_t i = 0; i < palette.Palette.size(); ++i) {
    const Color& c = palette.Palette[i];
    // An empty Transparent equals no i. If two entries share a colour, the table keeps one and the
    // later index wins.
    const bool transparent = palette.Transparent == i;
    table.Find(transparent ? TransparentKey : KeyOf(c.R, c.G, c.B)).Index =
        static_cast<std::uint8_t>(i);
  }
  // Taken from the table, not the palette, since repeated colours merge. A greater count later
  // means that Find has just added a key the palette lacks; indices is then left partly filled.
  const std::size_t known = table.Entries().size();
  indices.resize(static_cast<std::size_t>(area.Width) * area.Height);
  std::uint8_t* out = indices.data();
  KeyTable::Entry* last = nullptr;
  for (std::int32_t y = area.Y; y < area.Y + area.Height; ++y) {
    const ColourKey* row = keys.data() + static_cast<std::size_t>(y) * width + area.X;
    for (std::int32_t x = 0; x < area.Width; ++x) {
      if (last == nullptr || last->Key != row[x]) {
        last = &table.Find(row[x]);
        if (table.Entries().size() != known) return false;
      }
      *out++ = last->Index;
    }
  }
  return true;
}

std::optional<PixelArea> ChangedKeys(const std::vector<ColourKey>& before,
                                     const std::vector<ColourKey>& after, std::int32_t width) {
  // before must hold at least as many keys as after, which sets the height.
  const std::int32_t height = width == 0 ? 0 : static_cast<std::int32_t>(after.size() / width);
  std::int32_t top = height, bottom = -1, left = width, right = -1;
  for (std::int32_t y = 0; y < height; ++y) {
    const ColourKey* a = before.data() + static_cast<std::size_t>(y) * width;
    const ColourKey* b = after.data() + static_cast<std::size_t>(y) * width;
    if (std::equal(a, a + width, b)) continue;
    top = std::min(top, y);
    bottom = y;
    for (std::int32_t x = 0; x < width; ++x) {
      if (a[x] != b[x]) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  if (bottom < 0) return std::nullopt;
  // Both edges are inclusive, hence the + 1: changes at x 1 and 2 in rows 0 to 3 give X 1, Y 0,
  // width 2, height 4.
  return PixelArea{left, top, right - left + 1, bottom - top + 1};
}

// Here right and bottom are exclusive: {0, 0, 2, 2} and {5, 1, 1, 4} give {0, 0, 6, 5}. An area of
// no size still counts by its position.
PixelArea Union(const PixelArea& a, const PixelArea& b) {
  const std::int32_t left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
  const std::int32_t right = std::max(a.X + a.Width, b.X + b.Width);
  const std::int32_t bottom = std::max(a.Y + a.Height, b.Y + b.Height);
  return {left, top, right - left, bottom - top};
}

}  // namespace velmora
