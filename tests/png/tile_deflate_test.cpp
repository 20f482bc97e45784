#include "png/tile_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tiles of a few indices in runs and stripes, as glyphs over squares give.
TileImages MakeTiles(std::int32_t size, std::size_t count, std::mt19937& random,
                     bool noisy = true) {
  TileImages tiles{size, {}};
  for (std::size_t t = 0; t < count; ++t) {
    const int period = 1 + static_cast<int>(random() % 5);
    for (std::int32_t y = 0; y < size; ++y) {
      for (std::int32_t x = 0; x < size; ++x) {
        const bool stripe = ((x + y) / period) % 2 == 0;
        const bool noise = noisy && random() % 7 == 0;
        tiles.Pixels.push_back(static_cast<std::uint8_t>(noise    ? random() % 256
                                                         : stripe ? t
                                                                  : 200 + t % 50));
      }
    }
  }
  return tiles;
}

struct Picture {
  std::vector<std::int32_t> Cells;
  Bytes Image;  // the image data the cells make
};

// A tile map of mostly few tiles, so that cells repeat to the left and
// above, and the image data it makes.
Picture MakePicture(const TileImages& tiles, TileGrid grid, std::mt19937& random) {
  const auto size = static_cast<std::size_t>(tiles.TileSize);
  const std::size_t columns = static_cast<std::size_t>(grid.Columns);
  const std::size_t common = 1 + random() % std::min<std::size_t>(3, tiles.Count());
  Picture picture;
  for (std::int32_t i = 0; i < grid.Columns * grid.Rows; ++i) {
    const std::size_t pool = random() % 5 == 0 ? tiles.Count() : common;
    picture.Cells.push_back(static_cast<std::int32_t>(random() % pool));
  }
  for (std::size_t y = 0; y < static_cast<std::size_t>(grid.Rows) * size; ++y) {
    picture.Image.push_back(0);
    for (std::size_t c = 0; c < columns; ++c) {
      const std::int32_t tile = picture.Cells[y / size * columns + c];
      const std::uint8_t* row =
          tiles.Row(static_cast<std::size_t>(tile), static_cast<std::int32_t>(y % size));
      picture.Image.insert(picture.Image.end(), row, row + size);
    }
  }
  return picture;
}

Bytes Inflated(const Bytes& stream, std::size_t size) {
  Bytes data(size + 1);
  uLongf length = data.size();
  const int result = uncompress(data.data(), &length, stream.data(), stream.size());
  EXPECT_EQ(result, Z_OK);
  data.resize(length);
  return data;
}

struct GeometryCase {
  std::int32_t TileSize;
  TileGrid Grid;
  std::size_t Tiles;
};

TEST(TileDeflater, EveryPictureInflatesToItsImageData) {
  std::mt19937 random(19);
  // Tile sizes from one pixel up, bands within and beyond the window.
  for (const GeometryCase c :
       {GeometryCase{1, {10, 10}, 3}, GeometryCase{2, {8, 8}, 4}, GeometryCase{3, {1, 1}, 1},
        GeometryCase{5, {3, 7}, 5}, GeometryCase{48, {10, 10}, 30}, GeometryCase{64, {8, 8}, 6},
        GeometryCase{200, {2, 3}, 3}}) {
    TileImages tiles = MakeTiles(c.TileSize, c.Tiles, random);
    // Tiles sharing rows, as glyphs over one square do.
    if (tiles.Count() > 1) {
      const auto size = static_cast<std::size_t>(c.TileSize);
      std::copy_n(tiles.Row(0, 0), size, tiles.Pixels.begin() + (2 * size - 1) * size);
    }
    const Picture sample = MakePicture(tiles, c.Grid, random);
    const TileDeflater deflater(tiles, c.Grid, sample.Cells.data());
    const std::size_t size = TileImageDataSize(c.Grid, c.TileSize);
    ASSERT_EQ(size, sample.Image.size());
    // The scratch keeps its buffers: later pictures must not see earlier ones.
    TileScratch scratch;
    for (int round = 0; round < 3; ++round) {
      const Picture picture = MakePicture(tiles, c.Grid, random);
      Bytes stream = {0xAB};  // appended after what the vector held
      deflater.Encode(picture.Cells.data(), scratch, stream);
      ASSERT_EQ(stream.front(), 0xAB);
      stream.erase(stream.begin());
      EXPECT_EQ(Inflated(stream, size), picture.Image) << c.TileSize << " round " << round;
      EXPECT_EQ(deflater.Adler32(picture.Cells.data()),
                adler32(1, picture.Image.data(), static_cast<uInt>(picture.Image.size())));
    }
  }
}

TEST(TileDeflater, RepeatsTilesAndRowsByMatches) {
  std::mt19937 random(7);
  const TileGrid grid{10, 10};
  const TileImages tiles = MakeTiles(48, 1, random, false);
  const Picture picture = MakePicture(tiles, grid, random);
  const TileDeflater deflater(tiles, grid, picture.Cells.data());
  TileScratch scratch;
  Bytes stream;
  deflater.Encode(picture.Cells.data(), scratch, stream);
  EXPECT_EQ(Inflated(stream, picture.Image.size()), picture.Image);
  // The tile's rows once and long matches for the rest: less than the
  // tile's own bytes, where tokens cell by cell take some 20 KB.
  EXPECT_LT(stream.size(), 48 * 48);
}

// Kraft's sum of the lengths, in units of 2^-limit; a complete code gives
// exactly 2^limit.
std::uint64_t KraftSum(const std::vector<std::uint8_t>& lengths, int limit) {
  std::uint64_t sum = 0;
  for (const std::uint8_t length : lengths) {
    if (length > 0) sum += std::uint64_t{1} << (limit - length);
  }
  return sum;
}

TEST(LimitedHuffmanLengths, GivesCompleteCodesWithinTheLimit) {
  std::vector<std::uint64_t> fibonacci = {1, 1};
  while (fibonacci.size() < 40) fibonacci.push_back(fibonacci.end()[-1] + fibonacci.end()[-2]);
  const std::vector<std::uint64_t> withZeros = {0, 5, 0, 9, 1, 0, 1};
  const std::vector<std::uint64_t> equal(286, 3);
  const std::vector<std::uint64_t> two = {0, 0, 4, 0, 1000};
  for (const auto& [frequencies, limit] :
       {std::pair{fibonacci, 15}, std::pair{fibonacci, 7}, std::pair{withZeros, 15},
        std::pair{equal, 15}, std::pair{two, 7}}) {
    const std::vector<std::uint8_t> lengths = LimitedHuffmanLengths(frequencies, limit);
    ASSERT_EQ(lengths.size(), frequencies.size());
    EXPECT_EQ(KraftSum(lengths, limit), std::uint64_t{1} << limit);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      EXPECT_EQ(lengths[s] > 0, frequencies[s] > 0) << s;
      EXPECT_LE(lengths[s], limit) << s;
      // A more frequent symbol never has a longer code.
      for (std::size_t t = 0; t < lengths.size(); ++t) {
        if (frequencies[s] > frequencies[t] && frequencies[t] > 0) {
          EXPECT_LE(lengths[s], lengths[t]) << s << " " << t;
        }
      }
    }
  }
}

TEST(LimitedHuffmanLengths, GivesASingleSymbolOneBit) {
  EXPECT_EQ(LimitedHuffmanLengths({0, 0, 7}, 15), (std::vector<std::uint8_t>{0, 0, 1}));
  EXPECT_EQ(LimitedHuffmanLengths({0, 0}, 15), (std::vector<std::uint8_t>{0, 0}));
}

}  // namespace
}  // namespace velmora
