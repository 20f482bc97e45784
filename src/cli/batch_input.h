// The input of a batch: one diagram a line, "[NAME<TAB>]POSITION", where
// POSITION is a FEN or an EPD line (velmora/epd.h). Blank lines and lines
// starting with '#' are skipped. The functions are pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct BatchEntry {
  std::size_t LineNumber = 0;  // from 1
  std::string Name;            // the picture's file name without ".png", made safe
  std::string Position;        // the FEN to parse: the position, or an EPD line's four fields
};

// The entry of one line (without its line end), or nothing for a line that
// is skipped. NAME comes from the line, else from the EPD id operation, else
// it is the line number with six digits ("000042").
std::optional<BatchEntry> ParseBatchLine(std::string_view line, std::size_t lineNumber);

// A name as a file name of its own: '/' and control bytes become '_', as does
// a leading '.', so the picture never leaves the output directory or hides.
std::string SafeFileName(std::string_view name);

// One of Count shards: the entries whose index i (from 0, counting the lines
// not skipped) has i mod Count = Index.
struct Shard {
  std::uint64_t Index = 0;
  std::uint64_t Count = 1;

  bool Holds(std::uint64_t entryIndex) const { return entryIndex % Count == Index; }
};

// "K/N" with 0 <= K < N; nothing for any other text.
std::optional<Shard> ParseShard(std::string_view text);

}  // namespace velmora
