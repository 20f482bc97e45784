#include "png/tile_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace velmora {

namespace {

constexpr int MaxCodeLength = 15;
constexpr int MaxCodeLengthCodeLength = 7;
constexpr std::size_t LiteralSymbols = 286;  // 256 bytes, end of block, 29 lengths
constexpr std::size_t DistanceSymbols = 30;
constexpr std::size_t CodeLengthSymbols = 19;
constexpr std::uint16_t EndOfBlock = 256;
constexpr std::size_t MinMatch = 3;
constexpr std::size_t MaxMatch = 258;
constexpr std::size_t Window = 32768;
// How often the tiles are tokenised under the code the last round fitted.
constexpr int TokeniseRounds = 2;

constexpr std::array<std::uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the block head lists the code-length code's lengths.
constexpr std::array<std::uint8_t, 19> CodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// The slots of the tables above, by the bits of the length or distance:
// each slot beyond the first few covers twice the span of the one two
// before it (four before, for lengths).
constexpr std::size_t LengthSlot(std::size_t length) {
  if (length == MaxMatch) return LengthBase.size() - 1;
  const std::size_t beyond = length - MinMatch;
  if (beyond < 8) return beyond;
  const std::size_t extra = static_cast<std::size_t>(std::bit_width(beyond)) - 3;
  return 4 * extra + 4 + (beyond >> extra & 3);
}

constexpr std::size_t DistanceSlot(std::size_t distance) {
  const std::size_t beyond = distance - 1;
  if (beyond < 4) return beyond;
  const std::size_t extra = static_cast<std::size_t>(std::bit_width(beyond)) - 2;
  return 2 * extra + 2 + (beyond >> extra & 1);
}

// The slot of each distance by zlib's table: distances to 256 one by one,
// longer ones by 128 at a time, which no slot boundary above 256 splits.
struct DistanceSlotTable {
  constexpr DistanceSlotTable() {
    for (std::size_t index = 0; index < Of.size(); ++index) {
      Of[index] =
          static_cast<std::uint8_t>(DistanceSlot(index < 256 ? index + 1 : (index - 256) << 7 | 1));
    }
  }
  static constexpr std::size_t Index(std::size_t distance) {
    return distance <= 256 ? distance - 1 : 256 + ((distance - 1) >> 7);
  }
  constexpr std::size_t operator()(std::size_t distance) const { return Of[Index(distance)]; }

  std::array<std::uint8_t, 512> Of{};
};

constexpr DistanceSlotTable DistanceSlots;

// Bits, least significant first, into a byte buffer that grows on request;
// each write stores eight bytes at once, so Reserve keeps eight spare.
class BitWriter {
 public:
  BitWriter(std::vector<std::uint8_t>& buffer, std::size_t start)
      : buffer_(buffer), data_(buffer.data()), at_(start) {}

  // Makes room for at least bytes more.
  void Reserve(std::size_t bytes) {
    if (buffer_.size() - at_ < bytes + 8) {
      buffer_.resize(std::max(2 * buffer_.size(), at_ + bytes + 8));
      data_ = buffer_.data();
    }
  }

  // value < 2^bits, bits at most 56.
  void Put(std::uint64_t value, unsigned bits) {
    pending_ |= value << count_;
    count_ += bits;
    std::memcpy(data_ + at_, &pending_, sizeof pending_);
    at_ += count_ >> 3;
    pending_ >>= count_ & ~7u;
    count_ &= 7;
  }

  void PutWords(const std::uint32_t* words, std::size_t bitCount) {
    for (; bitCount >= 32; bitCount -= 32) Put(*words++, 32);
    if (bitCount > 0) Put(*words & ((1u << bitCount) - 1), static_cast<unsigned>(bitCount));
  }

  // Pads to a whole byte; returns the end of the bytes written.
  std::size_t Flush() {
    if (count_ > 0) {
      data_[at_++] = static_cast<std::uint8_t>(pending_);
      pending_ = 0;
      count_ = 0;
    }
    return at_;
  }

  std::size_t BitPosition() const { return 8 * at_ + count_; }

 private:
  std::vector<std::uint8_t>& buffer_;
  std::uint8_t* data_;
  std::size_t at_;
  std::uint64_t pending_ = 0;
  unsigned count_ = 0;
};

HuffmanCode CanonicalCode(std::vector<std::uint8_t> lengths) {
  std::array<std::uint32_t, MaxCodeLength + 2> counts{};
  for (const std::uint8_t length : lengths) ++counts[length];
  counts[0] = 0;
  std::array<std::uint32_t, MaxCodeLength + 2> next{};
  for (std::size_t bits = 1; bits <= MaxCodeLength; ++bits) {
    next[bits] = (next[bits - 1] + counts[bits - 1]) << 1;
  }
  HuffmanCode code{std::move(lengths), {}};
  code.Codes.resize(code.Lengths.size());
  for (std::size_t symbol = 0; symbol < code.Lengths.size(); ++symbol) {
    const unsigned length = code.Lengths[symbol];
    if (length == 0) continue;
    std::uint32_t value = next[length]++;
    std::uint32_t reversed = 0;
    for (unsigned i = 0; i < length; ++i, value >>= 1) reversed = reversed << 1 | (value & 1);
    code.Codes[symbol] = reversed;
  }
  return code;
}

void PutSymbol(BitWriter& bits, const HuffmanCode& code, std::size_t symbol) {
  bits.Put(code.Codes[symbol], code.Lengths[symbol]);
}

// What each token costs in bits under a pair of codes, which the tile
// tokeniser minimises.
struct TokenCosts {
  std::array<std::uint32_t, 256> Literal{};
  std::array<std::uint32_t, MaxMatch + 1> Length{};
  std::array<std::uint32_t, DistanceSymbols> Distance{};

  TokenCosts(const std::vector<std::uint8_t>& literals,
             const std::vector<std::uint8_t>& distances) {
    for (std::size_t byte = 0; byte < Literal.size(); ++byte) Literal[byte] = literals[byte];
    for (std::size_t length = MinMatch; length <= MaxMatch; ++length) {
      const std::size_t slot = LengthSlot(length);
      Length[length] = literals[257 + slot] + LengthExtra[slot];
    }
    for (std::size_t slot = 0; slot < DistanceSymbols; ++slot) {
      Distance[slot] = distances[slot] + DistanceExtra[slot];
    }
  }

  std::uint32_t DistanceBits(std::size_t distance) const {
    return Distance[DistanceSlots(distance)];
  }
};

// The tokens copying length bytes from distance back; none shorter than
// MinMatch is left, so length is at least MinMatch.
template <class Emit>
void SplitMatch(std::size_t length, std::size_t distance, Emit emit) {
  while (length > 0) {
    std::size_t part = std::min(length, MaxMatch);
    // Never leave one or two bytes, which no match can take.
    if (length - part > 0 && length - part < MinMatch) part = length - MinMatch;
    emit(DeflateToken{static_cast<std::uint16_t>(part), static_cast<std::uint16_t>(distance)});
    length -= part;
  }
}

// What the row tokeniser keeps from row to row: by byte, the fewest bits
// to the row's end and the token taken there.
struct RowTokeniser {
  static constexpr std::size_t Sources = 4;

  explicit RowTokeniser(std::size_t size) : cost(size + 1, 0), choice(size) {}

  std::vector<std::uint32_t> cost;
  std::vector<DeflateToken> choice;
};

// How many bytes from a equal those from b, at most limit; eight at a time.
std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t length = 0;
  for (; length + 8 <= limit; length += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + length, sizeof x);
    std::memcpy(&y, b + length, sizeof y);
    if (x != y) return length + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
  }
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

// The longest match at each byte, taken from the row's start: a match to
// the byte on the left, or to the row above one column to the right,
// straight above or one column to the left (above null when there is
// none), the first of the longest; a literal where none reaches MinMatch.
void LongestTokens(const std::uint8_t* row, const std::uint8_t* above, std::size_t size,
                   const std::array<std::size_t, RowTokeniser::Sources>& distances,
                   std::vector<DeflateToken>& tokens) {
  for (std::size_t i = 0; i < size;) {
    const std::size_t rest = std::min(size - i, MaxMatch);
    const std::array<std::size_t, RowTokeniser::Sources> runs = {
        i > 0 ? CommonLength(row + i, row + i - 1, rest) : 0,
        above != nullptr && i + 1 < size
            ? CommonLength(row + i, above + i + 1, std::min(size - 1 - i, MaxMatch))
            : 0,
        above != nullptr ? CommonLength(row + i, above + i, rest) : 0,
        above != nullptr && i > 0 ? CommonLength(row + i, above + i - 1, rest) : 0};
    DeflateToken token{0, row[i]};
    for (std::size_t k = 0; k < runs.size(); ++k) {
      if (runs[k] >= MinMatch && runs[k] > token.Length) {
        token = {static_cast<std::uint16_t>(runs[k]), static_cast<std::uint16_t>(distances[k])};
      }
    }
    tokens.push_back(token);
    i += std::max<std::size_t>(token.Length, 1);
  }
}

// The fewest bits under the costs: a shortest path over the row, from its
// end, each byte's choices a literal and each distance's longest match (a
// shorter one, ending where another distance's goes on, is another
// distance's to take), the first of the cheapest. The runs at byte i are
// kept in registers: only those at i + 1 make them.
template <bool HasAbove>
void CheapestTokens(const std::uint8_t* row, const std::uint8_t* above, std::size_t size,
                    const std::array<std::size_t, RowTokeniser::Sources>& distances,
                    const TokenCosts& costs, RowTokeniser& state,
                    std::vector<DeflateToken>& tokens) {
  constexpr std::size_t Sources = RowTokeniser::Sources;
  std::array<std::uint32_t, Sources> distanceBits{};
  for (std::size_t k = 0; k < Sources; ++k) {
    distanceBits[k] = costs.DistanceBits(std::min(distances[k], Window));
  }
  std::uint32_t* cost = state.cost.data();
  DeflateToken* choice = state.choice.data();
  cost[size] = 0;
  std::array<std::size_t, Sources> runs{};
  const auto extend = [](bool same, std::size_t run) -> std::size_t {
    return same ? std::min(run + 1, MaxMatch) : 0;
  };
  // The row's last byte has nothing to its right above, its first nothing
  // to its left: those are steps of their own, the others test neither.
  const auto step = [&](std::size_t i, auto hasRight, auto hasLeft) {
    const std::uint8_t byte = row[i];
    runs[0] = extend(hasLeft && byte == row[i - 1], runs[0]);
    if constexpr (HasAbove) {
      runs[1] = extend(hasRight && byte == above[i + 1], runs[1]);
      runs[2] = extend(byte == above[i], runs[2]);
      runs[3] = extend(hasLeft && byte == above[i - 1], runs[3]);
    }
    std::uint32_t best = costs.Literal[byte] + cost[i + 1];
    DeflateToken token{0, byte};
    for (std::size_t k = 0; k < (HasAbove ? Sources : 1); ++k) {
      const std::size_t length = runs[k];
      if (length < MinMatch) continue;
      const std::uint32_t bits = costs.Length[length] + distanceBits[k] + cost[i + length];
      if (bits < best) {
        best = bits;
        token = {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distances[k])};
      }
    }
    cost[i] = best;
    choice[i] = token;
  };
  if (size == 0) return;
  if (size == 1) {
    step(0, std::false_type{}, std::false_type{});
  } else {
    step(size - 1, std::false_type{}, std::true_type{});
    for (std::size_t i = size - 1; --i > 0;) step(i, std::true_type{}, std::true_type{});
    step(0, std::true_type{}, std::false_type{});
  }
  for (std::size_t i = 0; i < size; i += std::max<std::size_t>(choice[i].Length, 1)) {
    tokens.push_back(choice[i]);
  }
}

// The tokens of a tile row of size bytes below the tile's row above (null
// for its first row), which lies one scanline back in every picture, into
// tokens: literals, and matches to the byte on the left (runs) or to the
// row above, one column to the right, straight above or one column to the
// left. A row that repeats the one above is one match, which in every
// picture takes it whole. Without costs, the longest match at each byte;
// with them, the fewest bits. The tokens are appended.
void TokeniseRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t size,
                 std::size_t scanline, const TokenCosts* costs, RowTokeniser& state,
                 std::vector<DeflateToken>& tokens) {
  const std::array<std::size_t, RowTokeniser::Sources> distances = {1, scanline - 1, scanline,
                                                                    scanline + 1};
  if (above != nullptr && size >= MinMatch && scanline <= Window &&
      std::memcmp(row, above, size) == 0) {
    SplitMatch(size, scanline, [&](DeflateToken token) { tokens.push_back(token); });
    return;
  }
  if (scanline >= Window) above = nullptr;
  if (costs == nullptr) {
    LongestTokens(row, above, size, distances, tokens);
  } else if (above != nullptr) {
    CheapestTokens<true>(row, above, size, distances, *costs, state, tokens);
  } else {
    CheapestTokens<false>(row, above, size, distances, *costs, state, tokens);
  }
}

// Symbol statistics of a picture's tokens, its tile rows counted apart.
struct TokenCounter {
  explicit TokenCounter(std::size_t rowCount) : RowCounts(rowCount, 0) {}

  std::vector<std::uint64_t> RowCounts;  // how often each tile row was taken
  std::vector<std::uint64_t> Literals = std::vector<std::uint64_t>(LiteralSymbols, 0);
  std::vector<std::uint64_t> Distances = std::vector<std::uint64_t>(DistanceSymbols, 0);

  void Reserve(std::size_t) {}
  void Token(DeflateToken token) {
    if (token.Length == 0) {
      ++Literals[token.Value];
    } else {
      ++Literals[257 + LengthSlot(token.Length)];
      ++Distances[DistanceSlot(token.Value)];
    }
  }
  void TileRow(std::size_t index) { ++RowCounts[index]; }
  // The tokens, times times.
  void Count(std::span<const DeflateToken> tokens, std::uint64_t times) {
    for (const DeflateToken token : tokens) {
      if (token.Length == 0) {
        Literals[token.Value] += times;
      } else {
        Literals[257 + LengthSlot(token.Length)] += times;
        Distances[DistanceSlot(token.Value)] += times;
      }
    }
  }
};

}  // namespace

// A match's length symbol with its extra bits, and its distance symbol
// with its own, are one lookup and one write each.
struct TileDeflater::TokenBits {
  struct Bits {
    std::uint32_t Value = 0;
    std::uint8_t Count = 0;
  };

  TokenBits(const HuffmanCode& literals, const HuffmanCode& distances) {
    for (std::size_t byte = 0; byte < Literal.size(); ++byte) {
      Literal[byte] = {literals.Codes[byte], literals.Lengths[byte]};
    }
    for (std::size_t length = MinMatch; length <= MaxMatch; ++length) {
      const std::size_t slot = LengthSlot(length);
      const std::uint8_t codeLength = literals.Lengths[257 + slot];
      Length[length] = {literals.Codes[257 + slot] |
                            static_cast<std::uint32_t>(length - LengthBase[slot]) << codeLength,
                        static_cast<std::uint8_t>(codeLength + LengthExtra[slot])};
    }
    for (std::size_t slot = 0; slot < DistanceSymbols; ++slot) {
      Distance[slot] = {distances.Codes[slot], distances.Lengths[slot]};
    }
  }

  void Put(BitWriter& bits, DeflateToken token) const {
    if (token.Length == 0) {
      bits.Put(Literal[token.Value].Value, Literal[token.Value].Count);
      return;
    }
    const Bits& length = Length[token.Length];
    const std::size_t slot = DistanceSlots(token.Value);
    const std::uint64_t distance = Distance[slot].Value |
                                   static_cast<std::uint64_t>(token.Value - DistanceBase[slot])
                                       << Distance[slot].Count;
    bits.Put(length.Value | distance << length.Count,
             length.Count + Distance[slot].Count + DistanceExtra[slot]);
  }

  std::array<Bits, 256> Literal;
  std::array<Bits, MaxMatch + 1> Length;
  std::array<Bits, DistanceSymbols> Distance;
};

namespace {

// Lengths as the block head writes them: runs of a repeated length (16),
// of zeros (17, 18), each symbol with its extra bits.
struct LengthRun {
  std::uint8_t Symbol = 0;
  std::uint8_t Extra = 0;
  std::uint8_t ExtraBits = 0;
};

std::vector<LengthRun> RunLengthCoded(const std::vector<std::uint8_t>& lengths) {
  std::vector<LengthRun> runs;
  for (std::size_t at = 0; at < lengths.size();) {
    const std::uint8_t length = lengths[at];
    std::size_t run = 1;
    while (at + run < lengths.size() && lengths[at + run] == length) ++run;
    at += run;
    if (length == 0) {
      for (; run >= 11; run -= std::min<std::size_t>(run, 138)) {
        runs.push_back({18, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11), 7});
      }
      if (run >= 3) {
        runs.push_back({17, static_cast<std::uint8_t>(run - 3), 3});
        run = 0;
      }
    } else {
      runs.push_back({length, 0, 0});
      --run;
      for (; run >= 3; run -= std::min<std::size_t>(run, 6)) {
        runs.push_back({16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3), 2});
      }
    }
    for (; run > 0; --run) runs.push_back({length, 0, 0});
  }
  return runs;
}

// The block's first bits: final block, dynamic Huffman, and both codes.
void PutBlockHead(BitWriter& bits, const HuffmanCode& literals, const HuffmanCode& distances) {
  std::vector<std::uint8_t> lengths = literals.Lengths;
  lengths.insert(lengths.end(), distances.Lengths.begin(), distances.Lengths.end());
  const std::vector<LengthRun> runs = RunLengthCoded(lengths);
  std::vector<std::uint64_t> frequencies(CodeLengthSymbols, 0);
  for (const LengthRun& run : runs) ++frequencies[run.Symbol];
  // An inflater refuses a code-length code of one symbol.
  if (std::count_if(frequencies.begin(), frequencies.end(), [](auto f) { return f > 0; }) < 2) {
    ++frequencies[frequencies[0] == 0 ? 0 : 1];
  }
  const HuffmanCode lengthCode =
      CanonicalCode(LimitedHuffmanLengths(frequencies, MaxCodeLengthCodeLength));
  std::size_t listed = CodeLengthSymbols;
  while (listed > 4 && lengthCode.Lengths[CodeLengthOrder[listed - 1]] == 0) --listed;
  bits.Put(1, 1);  // the final block
  bits.Put(2, 2);  // dynamic Huffman codes
  bits.Put(static_cast<std::uint32_t>(literals.Lengths.size() - 257), 5);
  bits.Put(static_cast<std::uint32_t>(distances.Lengths.size() - 1), 5);
  bits.Put(static_cast<std::uint32_t>(listed - 4), 4);
  for (std::size_t i = 0; i < listed; ++i) bits.Put(lengthCode.Lengths[CodeLengthOrder[i]], 3);
  for (const LengthRun& run : runs) {
    PutSymbol(bits, lengthCode, run.Symbol);
    bits.Put(run.Extra, run.ExtraBits);
  }
}

// Writes a picture's tokens as bits, a tile row as its bits made before.
template <class RowList>
struct TokenWriter {
  BitWriter& Bits;
  const TileDeflater::TokenBits& Coder;
  const std::vector<std::uint32_t>& RowWords;
  const RowList& Rows;

  void Reserve(std::size_t bytes) { Bits.Reserve(2 * bytes + 16); }
  void Token(DeflateToken token) { Coder.Put(Bits, token); }
  void TileRow(std::size_t index) {
    Bits.PutWords(RowWords.data() + Rows[index].FirstWord, Rows[index].BitCount);
  }
};

// The id of every filter byte, which no tile row has.
constexpr std::uint32_t FilterId = static_cast<std::uint32_t>(-1);
// How many pieces ahead a new match is tried, to choose the longest.
constexpr std::size_t Lookahead = 3;
constexpr std::size_t NotSeen = static_cast<std::size_t>(-1);

}  // namespace

std::size_t TileImages::Count() const {
  const auto area = static_cast<std::size_t>(TileSize) * static_cast<std::size_t>(TileSize);
  return area == 0 ? 0 : Pixels.size() / area;
}

const std::uint8_t* TileImages::Row(std::size_t tile, std::int32_t row) const {
  const auto size = static_cast<std::size_t>(TileSize);
  return Pixels.data() + (tile * size + static_cast<std::size_t>(row)) * size;
}

std::size_t TileImageDataSize(const TileGrid& grid, std::int32_t tileSize) {
  const auto size = static_cast<std::size_t>(tileSize);
  return (1 + static_cast<std::size_t>(grid.Columns) * size) * static_cast<std::size_t>(grid.Rows) *
         size;
}

std::vector<std::uint8_t> LimitedHuffmanLengths(const std::vector<std::uint64_t>& frequencies,
                                                int maxLength) {
  std::vector<std::uint8_t> lengths(frequencies.size(), 0);
  std::vector<std::size_t> symbols;
  for (std::size_t s = 0; s < frequencies.size(); ++s) {
    if (frequencies[s] > 0) symbols.push_back(s);
  }
  if (symbols.size() == 1) lengths[symbols[0]] = 1;
  if (symbols.size() < 2) return lengths;
  std::vector<std::uint64_t> weights(frequencies);
  for (;;) {
    std::stable_sort(symbols.begin(), symbols.end(),
                     [&](std::size_t a, std::size_t b) { return weights[a] < weights[b]; });
    // Two queues: the sorted leaves, and the joined nodes in the order made,
    // which is the order of their weights.
    const std::size_t leaves = symbols.size();
    std::vector<std::uint64_t> nodeWeight(2 * leaves - 1);
    std::vector<std::size_t> parent(2 * leaves - 1, 0);
    for (std::size_t i = 0; i < leaves; ++i) nodeWeight[i] = weights[symbols[i]];
    std::size_t nextLeaf = 0;
    std::size_t nextJoined = leaves;
    const auto take = [&](std::size_t made) {
      if (nextLeaf < leaves &&
          (nextJoined >= made || nodeWeight[nextLeaf] <= nodeWeight[nextJoined])) {
        return nextLeaf++;
      }
      return nextJoined++;
    };
    for (std::size_t made = leaves; made < 2 * leaves - 1; ++made) {
      const std::size_t a = take(made);
      const std::size_t b = take(made);
      nodeWeight[made] = nodeWeight[a] + nodeWeight[b];
      parent[a] = parent[b] = made;
    }
    std::vector<int> depth(2 * leaves - 1, 0);
    int deepest = 0;
    for (std::size_t node = 2 * leaves - 2; node-- > 0;) {
      depth[node] = depth[parent[node]] + 1;
      deepest = std::max(deepest, depth[node]);
    }
    if (deepest <= maxLength) {
      for (std::size_t i = 0; i < leaves; ++i) {
        lengths[symbols[i]] = static_cast<std::uint8_t>(depth[i]);
      }
      return lengths;
    }
    // Flatter weights give a shallower tree; all equal give the shallowest.
    for (const std::size_t s : symbols) weights[s] = (weights[s] + 1) / 2;
  }
}

// The sums of one row of bytes: b, and i x b at offset i.
TileDeflater::TileSums TileDeflater::RowSums(const std::uint8_t* bytes, std::size_t length) {
  TileSums sums;
  for (std::size_t i = 0; i < length; ++i) {
    sums.Sum += bytes[i];
    sums.Moment += i * bytes[i];
  }
  return sums;
}

TileDeflater::TileDeflater(TileImages tiles, TileGrid grid, const std::int32_t* sampleCells)
    : tiles_(std::move(tiles)), grid_(grid) {
  const auto size = static_cast<std::size_t>(tiles_.TileSize);
  pieces_ = 1 + static_cast<std::size_t>(grid_.Columns);
  scanline_ = 1 + static_cast<std::size_t>(grid_.Columns) * size;
  pieceCount_ = pieces_ * static_cast<std::size_t>(grid_.Rows) * size;
  const std::size_t rowCount = tiles_.Count() * size;
  rows_.resize(rowCount);
  tileSums_.resize(tiles_.Count());
  std::unordered_map<std::string_view, std::uint32_t> ids;
  std::vector<TileSums> idSums;  // a row's sums, by id
  // A row of the same bytes below the same bytes has the same tokens: the
  // first such row, by row.
  std::vector<std::size_t> sameTokens(rowCount);
  std::unordered_map<std::uint64_t, std::size_t> tokenised;
  ids.reserve(rowCount);
  tokenised.reserve(rowCount);
  for (std::size_t tile = 0; tile < tiles_.Count(); ++tile) {
    for (std::size_t row = 0; row < size; ++row) {
      const std::size_t index = tile * size + row;
      const std::uint8_t* bytes = tiles_.Row(tile, static_cast<std::int32_t>(row));
      const auto [found, added] =
          ids.emplace(std::string_view(reinterpret_cast<const char*>(bytes), size),
                      static_cast<std::uint32_t>(idBytes_.size()));
      if (added) {
        idBytes_.push_back(bytes);
        idSums.push_back(RowSums(bytes, size));
      }
      rows_[index].Id = found->second;
      const std::uint64_t aboveId = row == 0 ? 0 : std::uint64_t{rows_[index - 1].Id} + 1;
      sameTokens[index] = tokenised.emplace(aboveId << 32 | rows_[index].Id, index).first->second;
      const TileSums& sums = idSums[found->second];
      tileSums_[tile].Sum += sums.Sum;
      tileSums_[tile].RowMoment += row * sums.Sum;
      tileSums_[tile].Moment += sums.Moment;
    }
  }

  // Every tokenised row's tokens, row after row: row r's from firstToken[r]
  // to firstToken[r + 1] (none for a row of another row's tokens).
  std::vector<DeflateToken> rowTokens;
  std::vector<std::size_t> firstToken(rowCount + 1, 0);
  const auto tokensOf = [&](std::size_t index) {
    const std::size_t row = sameTokens[index];
    return std::span<const DeflateToken>(rowTokens.data() + firstToken[row],
                                         firstToken[row + 1] - firstToken[row]);
  };

  // The sample's matches and how often it takes each tile row's bits.
  TokenCounter sampleCounter(rowCount);
  TileScratch scratch;
  Scan(sampleCells, scratch, sampleCounter);
  // The first round takes the longest match at each byte; later ones the
  // fewest bits under the code the round before fitted.
  std::optional<TokenCosts> costs;
  RowTokeniser tokeniser(size);
  for (int round = 0; round < TokeniseRounds; ++round) {
    rowTokens.clear();
    for (std::size_t index = 0; index < rowCount; ++index) {
      firstToken[index] = rowTokens.size();
      if (sameTokens[index] != index) continue;
      const std::size_t tile = index / size;
      const auto row = static_cast<std::int32_t>(index % size);
      TokeniseRow(tiles_.Row(tile, row), row == 0 ? nullptr : tiles_.Row(tile, row - 1), size,
                  scanline_, costs ? &*costs : nullptr, tokeniser, rowTokens);
    }
    firstToken[rowCount] = rowTokens.size();
    // Each row's tokens count once for the tiles and once for each time the
    // sample takes the row.
    TokenCounter counter(0);
    counter.Literals = sampleCounter.Literals;
    counter.Distances = sampleCounter.Distances;
    for (std::size_t index = 0; index < rowCount; ++index) {
      counter.Count(tokensOf(index), 1 + sampleCounter.RowCounts[index]);
    }
    // Every symbol keeps a code, so that any picture can be written.
    for (std::uint64_t& f : counter.Literals) ++f;
    for (std::uint64_t& f : counter.Distances) ++f;
    literals_ = CanonicalCode(LimitedHuffmanLengths(counter.Literals, MaxCodeLength));
    distances_ = CanonicalCode(LimitedHuffmanLengths(counter.Distances, MaxCodeLength));
    costs.emplace(literals_.Lengths, distances_.Lengths);
  }
  tokenBits_ = std::make_unique<const TokenBits>(literals_, distances_);

  std::vector<std::uint8_t> bytes;
  BitWriter head(bytes, 0);
  head.Reserve(1024);
  PutBlockHead(head, literals_, distances_);
  blockHeadBits_ = head.BitPosition();
  bytes.resize(head.Flush());
  blockHead_ = std::move(bytes);

  // Rows of the same tokens share their bits.
  std::vector<std::uint8_t> rowBytes;
  for (std::size_t index = 0; index < rowCount; ++index) {
    if (sameTokens[index] != index) {
      rows_[index].BitCount = rows_[sameTokens[index]].BitCount;
      rows_[index].FirstWord = rows_[sameTokens[index]].FirstWord;
      continue;
    }
    const std::span<const DeflateToken> tokens = tokensOf(index);
    BitWriter bits(rowBytes, 0);
    bits.Reserve(8 * tokens.size() + 8);
    for (const DeflateToken token : tokens) tokenBits_->Put(bits, token);
    rows_[index].BitCount = bits.BitPosition();
    rows_[index].FirstWord = rowWords_.size();
    rowBytes.resize(bits.Flush());
    for (std::size_t i = 0; i < rowBytes.size(); i += 4) {
      std::uint32_t word = 0;
      for (std::size_t j = 0; j < 4 && i + j < rowBytes.size(); ++j) {
        word |= static_cast<std::uint32_t>(rowBytes[i + j]) << 8 * j;
      }
      rowWords_.push_back(word);
    }
  }
}

TileDeflater::~TileDeflater() = default;

// The first piece from at on that does not repeat the piece back pieces
// before, across pieces to its left on its scanline; at most end.
std::size_t TileDeflater::MatchEnd(const std::uint32_t* ids, std::size_t at, std::size_t back,
                                   std::ptrdiff_t across, std::size_t end) const {
  // Leftwards, the match ends with the scanline; rightwards, at its filter
  // byte, which no cell's row repeats.
  if (across < 0) {
    end = std::min(end, at - at % pieces_ + pieces_ - static_cast<std::size_t>(-across));
  }
  while (at < end && ids[at] == ids[at - back]) ++at;
  return at;
}

std::size_t TileDeflater::ByteOffset(std::size_t piece) const {
  const std::size_t column = piece % pieces_;
  return piece / pieces_ * scanline_ +
         (column == 0 ? 0 : 1 + (column - 1) * static_cast<std::size_t>(tiles_.TileSize));
}

// The match of the pieces from first to end, back pieces back.
template <class Sink>
void TileDeflater::PutMatch(std::size_t first, std::size_t end, std::size_t back,
                            const TileScratch& scratch, Sink& sink) const {
  const std::size_t start = ByteOffset(first);
  std::size_t left = ByteOffset(end) - start;
  const std::size_t distance = start - ByteOffset(first - back);
  sink.Reserve(left / MinMatch * 3 + 16);
  while (left >= MinMatch) {
    std::size_t length = std::min(left, MaxMatch);
    // Never leave one or two bytes, which no match can take.
    if (left - length > 0 && left - length < MinMatch) length = left - MinMatch;
    sink.Token({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
    left -= length;
  }
  // Only a match shorter than any is left: a piece or two of tiny tiles.
  const std::size_t size = static_cast<std::size_t>(tiles_.TileSize);
  for (std::size_t at = first, offset = 0; left > 0; ++at, offset = 0) {
    const std::uint32_t id = scratch.PieceIds[at];
    const std::size_t length = id == FilterId ? 1 : size;
    for (; offset < length && left > 0; ++offset, --left) {
      const std::uint8_t byte = id == FilterId ? 0 : idBytes_[id][offset];
      sink.Token({0, byte});
    }
  }
}

// Each scanline is its filter byte and one piece a cell. At each piece the
// longest of the matches to the nearest earlier copy of its bytes, to the
// row above and to the band of cells above (judged on a few pieces) starts
// a match, which grows while the pieces repeat at its distance; a piece
// that no match takes is its tile row's bits.
template <class Sink>
void TileDeflater::Scan(const std::int32_t* cells, TileScratch& scratch, Sink& sink) const {
  const auto size = static_cast<std::size_t>(tiles_.TileSize);
  const std::size_t columns = pieces_ - 1;
  scratch.PieceIds.resize(pieceCount_);
  scratch.PieceRows.resize(pieceCount_);
  std::uint32_t* ids = scratch.PieceIds.data();
  std::uint32_t* tileRows = scratch.PieceRows.data();
  for (std::size_t rank = 0, at = 0; rank < static_cast<std::size_t>(grid_.Rows); ++rank) {
    const std::int32_t* tiles = cells + rank * columns;
    for (std::size_t row = 0; row < size; ++row) {
      ids[at++] = FilterId;
      for (std::size_t c = 0; c < columns; ++c, ++at) {
        const std::size_t index = static_cast<std::size_t>(tiles[c]) * size + row;
        tileRows[at] = static_cast<std::uint32_t>(index);
        ids[at] = rows_[index].Id;
      }
    }
  }
  // Where each row was last seen, in any column and in each column, marked
  // with the picture's generation so that nothing needs clearing.
  const std::size_t idCount = idBytes_.size();
  const std::size_t seenSize = idCount * (pieces_ + 1);
  if (scratch.Seen.size() < seenSize || ++scratch.Generation == 0) {
    scratch.Seen.assign(std::max(seenSize, scratch.Seen.size()), 0);
    scratch.Generation = 1;
  }
  const std::uint64_t generation = std::uint64_t{scratch.Generation} << 32;
  std::uint64_t* seenAnywhere = scratch.Seen.data();
  std::uint64_t* seenInColumn = seenAnywhere + idCount;
  const auto lastSeen = [&](const std::uint64_t& entry) -> std::size_t {
    return (entry & ~std::uint64_t{0xFFFFFFFF}) == generation ? static_cast<std::uint32_t>(entry)
                                                              : NotSeen;
  };
  const auto see = [&](std::size_t at, std::size_t column) {
    const std::uint32_t id = ids[at];
    if (id == FilterId) return;
    seenAnywhere[id] = generation | at;
    seenInColumn[id * pieces_ + column] = generation | at;
  };
  const std::size_t band = size * pieces_;
  const bool bandFits = size * scanline_ <= Window;
  for (std::size_t at = 0; at < pieceCount_;) {
    const std::uint32_t id = ids[at];
    const std::size_t column = at % pieces_;
    std::size_t best = at;
    std::size_t bestBack = 0;
    std::ptrdiff_t bestAcross = 0;
    const auto consider = [&](std::size_t back, std::ptrdiff_t across) {
      if (best >= at + Lookahead || back > at) return;
      const std::size_t end =
          MatchEnd(ids, at, back, across, std::min(pieceCount_, at + Lookahead));
      if (end > best) {
        best = end;
        bestBack = back;
        bestAcross = across;
      }
    };
    const auto considerSeen = [&](std::size_t seen, std::size_t offset) {
      if (seen == NotSeen || seen < offset) return;
      seen -= offset;
      if (ByteOffset(at) - ByteOffset(seen) > Window) return;
      consider(at - seen,
               static_cast<std::ptrdiff_t>(column) - static_cast<std::ptrdiff_t>(seen % pieces_));
    };
    if (id == FilterId) {
      // The filter byte starts what the scanline's first cell repeats.
      if (at + 1 < pieceCount_) considerSeen(lastSeen(seenInColumn[ids[at + 1] * pieces_ + 1]), 1);
    } else {
      considerSeen(lastSeen(seenInColumn[id * pieces_ + column]), 0);
      considerSeen(lastSeen(seenAnywhere[id]), 0);
    }
    consider(pieces_, 0);
    if (bandFits) consider(band, 0);
    if (best == at) {
      see(at, column);
      if (column == 0) {
        sink.Token({0, 0});
      } else {
        sink.Reserve(size);
        sink.TileRow(tileRows[at]);
      }
      ++at;
      continue;
    }
    const std::size_t end = MatchEnd(ids, best, bestBack, bestAcross, pieceCount_);
    PutMatch(at, end, bestBack, scratch, sink);
    for (std::size_t piece = column; at < end; ++at) {
      see(at, piece);
      if (++piece == pieces_) piece = 0;
    }
  }
}

std::uint32_t TileDeflater::Adler32(const std::int32_t* cells) const {
  constexpr std::uint64_t Base = 65521;
  const auto size = static_cast<std::size_t>(tiles_.TileSize);
  const std::size_t columns = pieces_ - 1;
  std::uint64_t sum = 0;
  std::uint64_t moment = 0;
  for (std::size_t rank = 0; rank < static_cast<std::size_t>(grid_.Rows); ++rank) {
    for (std::size_t c = 0; c < columns; ++c) {
      const TileSums& tile = tileSums_[static_cast<std::size_t>(cells[rank * columns + c])];
      const std::size_t first = rank * size * scanline_ + 1 + c * size;
      sum += tile.Sum;
      moment += first * tile.Sum + scanline_ * tile.RowMoment + tile.Moment;
    }
  }
  const std::uint64_t n = static_cast<std::uint64_t>(grid_.Rows) * size * scanline_;
  const std::uint64_t a = (1 + sum) % Base;
  const std::uint64_t b = (n + n * sum - moment) % Base;
  return static_cast<std::uint32_t>(b << 16 | a);
}

void TileDeflater::Encode(const std::int32_t* cells, TileScratch& scratch,
                          std::vector<std::uint8_t>& out) const {
  std::vector<std::uint8_t>& buffer = scratch.Buffer;
  if (buffer.size() < blockHead_.size() + 64) buffer.resize(blockHead_.size() + 64);
  buffer[0] = 0x78;  // deflate, a 32 KB window
  buffer[1] = 0x01;  // no dictionary; header check
  BitWriter bits(buffer, 2);
  bits.Reserve(blockHead_.size());
  for (std::size_t i = 0; i < blockHeadBits_ / 8; ++i) bits.Put(blockHead_[i], 8);
  if (blockHeadBits_ % 8 != 0) {
    bits.Put(blockHead_[blockHeadBits_ / 8], static_cast<unsigned>(blockHeadBits_ % 8));
  }
  TokenWriter<decltype(rows_)> writer{bits, *tokenBits_, rowWords_, rows_};
  Scan(cells, scratch, writer);
  bits.Reserve(16);
  PutSymbol(bits, literals_, EndOfBlock);
  std::size_t end = bits.Flush();
  const std::uint32_t adler = Adler32(cells);
  for (int shift = 24; shift >= 0; shift -= 8)
    buffer[end++] = static_cast<std::uint8_t>(adler >> shift);
  out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace velmora
