// A deflate encoder for pictures made of square tiles of palette indices,
// such as a diagram: every cell of the board is one of a few dozen tiles.
// General compressors search the whole picture for matches; this encoder
// knows the structure instead and never sees the picture's bytes. Each row
// of each tile is tokenised once, against itself and the tile's row above
// (straight above and a column to either side, which lie the same distance
// back in any picture), for the fewest bits under one Huffman table that
// the encoder fits to the tiles and a sample picture and fixes for all its
// pictures; a picture is then the tile map alone: copies of those bit
// strings, and matches found by comparing the ids of the tile rows (equal
// ids, equal bytes) to the nearest earlier copy of the same row, the row
// above, the cell on the left or the band of cells above. The Adler-32 is
// summed from each tile row's own sums. No library can do this, as none
// knows the picture is made of tiles; it is small and self-contained on
// purpose.
//
// Takes: the tiles (TileSize x TileSize bytes each) and the picture's
// geometry (columns x rows cells); a sample tile map tunes the Huffman table.
// Encode takes a tile map (every cell one of the tiles) and writes the zlib
// stream of the image data as PNG holds it before compression: each
// scanline a filter byte 0 and columns x TileSize bytes, top row first.
// Returns: one zlib stream (header 78 01, one dynamic Huffman block, the
// Adler-32 of the image data), appended to the caller's vector.
// Raises: std::bad_alloc without memory. Matches reach at most 32,768
// bytes back: beyond that the encoder does without them.
// The encoder is read-only once made, so threads may share it; each thread
// encodes with a TileScratch of its own, which keeps the buffers across
// pictures, so a stream of pictures allocates nothing after the first.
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

// What one thread keeps between the pictures it encodes.
struct TileScratch {
  std::vector<std::uint32_t> PieceIds;   // by scanline x (columns + 1) + piece
  std::vector<std::uint32_t> PieceRows;  // the same: tile x TileSize + row
  std::vector<std::uint64_t> Seen;       // where each row was last, by row id, and by id and column
  std::uint32_t Generation = 0;          // of the last picture, which marks its entries in Seen
  std::vector<std::uint8_t> Buffer;
};

class TileDeflater {
 public:
  // sampleCells is a tile map, for the statistics of the code; the tiles'
  // own tokens count as well.
  TileDeflater(TileImages tiles, TileGrid grid, const std::int32_t* sampleCells);
  TileDeflater(const TileDeflater&) = delete;
  TileDeflater& operator=(const TileDeflater&) = delete;
  ~TileDeflater();

  // Every token's bits under the encoder's codes, looked up when writing.
  struct TokenBits;

  // Appends the zlib stream of the tile map's image data to out. cells holds
  // columns x rows tile numbers, each below the tiles' count.
  void Encode(const std::int32_t* cells, TileScratch& scratch,
              std::vector<std::uint8_t>& out) const;

  // The Adler-32 of the tile map's image data, from the rows' sums.
  std::uint32_t Adler32(const std::int32_t* cells) const;

 private:
  // A tile row: its bits and its id (rows of equal bytes share one).
  struct TileRow {
    std::size_t FirstWord = 0;
    std::size_t BitCount = 0;
    std::uint32_t Id = 0;
  };
  // A tile's bytes b at row r, offset i summed as b, r x b and i x b, from
  // which the Adler-32 of any tile map is added up.
  struct TileSums {
    std::uint64_t Sum = 0;
    std::uint64_t RowMoment = 0;
    std::uint64_t Moment = 0;
  };

  static TileSums RowSums(const std::uint8_t* bytes, std::size_t length);
  template <class Sink>
  void Scan(const std::int32_t* cells, TileScratch& scratch, Sink& sink) const;
  template <class Sink>
  void PutMatch(std::size_t first, std::size_t end, std::size_t back, const TileScratch& scratch,
                Sink& sink) const;
  std::size_t MatchEnd(const std::uint32_t* ids, std::size_t at, std::size_t back,
                       std::ptrdiff_t across, std::size_t end) const;
  // Where the piece starts in the image data.
  std::size_t ByteOffset(std::size_t piece) const;

  TileImages tiles_;
  TileGrid grid_;
  std::size_t pieces_ = 0;                    // a scanline's: its filter byte and one a column
  std::size_t scanline_ = 0;                  // bytes
  std::size_t pieceCount_ = 0;                // a picture's
  std::vector<TileRow> rows_;                 // by tile x TileSize + row
  std::vector<TileSums> tileSums_;            // by tile
  std::vector<const std::uint8_t*> idBytes_;  // a row of each id
  HuffmanCode literals_;
  HuffmanCode distances_;
  std::unique_ptr<const TokenBits> tokenBits_;
  std::vector<std::uint8_t> blockHead_;  // the block's first bits, packed
  std::size_t blockHeadBits_ = 0;
  std::vector<std::uint32_t> rowWords_;  // every tile row's bits
};

}  // namespace velmora
