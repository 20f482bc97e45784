// A deflate encoder for pictures made of square tiles of palette indices,
// such as a diagram: every cell of the board is one of a few dozen tiles.
// General compressors search the whole picture for matches; this encoder
// knows the structure instead. Each row of each tile is tokenised and turned
// into bits once, under one Huffman table that the encoder fixes for all its
// pictures, so a picture is mostly copies of those bit strings and matches
// to the row above, to the cell on the left or to the band of cells above.
// No library can do this, as none knows the picture is made of tiles; it is
// small and self-contained on purpose.
//
// Takes: the tiles (TileSize x TileSize bytes each) and the picture's
// geometry (columns x rows cells); a sample picture tunes the Huffman table.
// Encode takes the image data as PNG holds it before compression (each
// scanline a filter byte and columns x TileSize bytes, top row first) and
// the tile meant for each cell; a cell whose bytes are not its tile's (an
// arrow drawn over it, or no tile at all) is encoded from its bytes, so the
// stream always inflates to exactly the image data given.
// Returns: one zlib stream (header 78 01, one dynamic Huffman block, the
// Adler-32 of the image data), appended to the caller's vector.
// Raises: std::bad_alloc without memory. Matches reach at most 32,768
// bytes back: beyond that the encoder does without them.
// Owns its tiles' bit strings and one output buffer, kept across pictures,
// so a stream of pictures of one size allocates nothing after the first.
// One thread at a time; encoders share nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

// Square tiles of palette indices: tile t's row r (top first) is the
// TileSize bytes at (t x TileSize + r) x TileSize.
struct TileImages {
  std::int32_t TileSize = 0;
  std::vector<std::uint8_t> Pixels;

  std::size_t Count() const;
  const std::uint8_t* Row(std::size_t tile, std::int32_t row) const;
};

// The cells of a picture, top row first, left to right: columns x rows.
struct TileGrid {
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
};

// A cell with no tile of its own.
inline constexpr std::int32_t NoTile = -1;

// A match or a literal: Length 0 is the literal byte Value, else Length
// bytes copied from Value bytes back.
struct DeflateToken {
  std::uint16_t Length = 0;
  std::uint16_t Value = 0;
};

// Huffman code lengths and the bit-reversed codes deflate writes.
struct HuffmanCode {
  std::vector<std::uint8_t> Lengths;
  std::vector<std::uint32_t> Codes;
};

// The image data's size in bytes: (1 + columns x tileSize) x rows x tileSize.
std::size_t TileImageDataSize(const TileGrid& grid, std::int32_t tileSize);

// Lengths of a Huffman code for the symbol frequencies, none longer than
// maxLength; every symbol of a frequency above 0 gets a code. Pure.
std::vector<std::uint8_t> LimitedHuffmanLengths(const std::vector<std::uint64_t>& frequencies,
                                                int maxLength);

class TileDeflater {
 public:
  // sampleImage and sampleCells are a picture in Encode's form, for the
  // statistics of the code; the tiles' own tokens count as well.
  TileDeflater(TileImages tiles, TileGrid grid, const std::uint8_t* sampleImage,
               const std::int32_t* sampleCells);
  TileDeflater(const TileDeflater&) = delete;
  TileDeflater& operator=(const TileDeflater&) = delete;
  ~TileDeflater();

  // Every token's bits under the encoder's codes, looked up when writing.
  struct TokenBits;

  // Appends the zlib stream of the image data to out. cells holds
  // columns x rows tile numbers or NoTile.
  void Encode(const std::uint8_t* image, const std::int32_t* cells, std::vector<std::uint8_t>& out);

 private:
  struct TileRowBits {
    std::size_t FirstWord = 0;
    std::size_t BitCount = 0;
  };
  static constexpr std::size_t NoCell = static_cast<std::size_t>(-1);

  void FindRepeatedTiles(const std::int32_t* cells);
  template <class Sink>
  void Scan(const std::uint8_t* image, const std::int32_t* cells, Sink& sink);

  TileImages tiles_;
  TileGrid grid_;
  std::size_t scanline_ = 0;
  std::vector<std::vector<DeflateToken>> rowTokens_;  // by tile x TileSize + row
  HuffmanCode literals_;
  HuffmanCode distances_;
  std::unique_ptr<const TokenBits> tokenBits_;
  std::vector<std::uint8_t> blockHead_;  // the block's first bits, packed
  std::size_t blockHeadBits_ = 0;
  std::vector<std::uint32_t> rowWords_;  // every tile row's bits
  std::vector<TileRowBits> rowBits_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::size_t> lastCell_;     // by tile, while scanning
  std::vector<std::size_t> tileRepeats_;  // by cell
};

}  // namespace velmora
