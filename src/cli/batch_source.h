// Hands out the entries of a batch input one at a time, to whichever worker
// asks next: it reads the input line by line, skips blank and comment lines,
// keeps the entries of its shard and refuses a name that an earlier line of
// the input already took (in any shard, so that shards agree). Thread-safe:
// Next may be called from several threads at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "cli/batch_input.h"
#include "velmora/pgn.h"

namespace velmora {

struct BatchItem {
  BatchEntry Entry;
  // Why the entry is not to be drawn; empty for an entry to draw.
  std::string Failure;
};

class BatchSource {
 public:
  // Reads from input, which must outlive the source: lines of positions,
  // or with plies a PGN text, read whole at the first Next, whose games are
  // played one at a time as their entries are asked for. A game that cannot
  // be played is one failed entry at its first line.
  BatchSource(std::istream& input, Shard shard, std::optional<PlyChoice> plies = std::nullopt);

  // The next entry of the shard, or nothing at the end of the input or once
  // stopped.
  std::optional<BatchItem> Next();

  // Hands out nothing more.
  void Stop() { stopped_ = true; }

 private:
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::istream& input_;
  Shard shard_;
  std::size_t lineNumber_ = 0;
  std::uint64_t entryIndex_ = 0;
  std::unordered_set<std::string> names_;
  std::optional<PlyChoice> plies_;
  std::string pgnText_;
  std::unique_ptr<PgnReader> pgn_;
  bool pgnEnded_ = false;
  std::deque<BatchItem> pending_;  // the entries of the game being handed out

  std::optional<BatchItem> NextLineEntry();
  std::optional<BatchItem> NextGameEntry();
  void QueueGame();
};

// How many entries of the shard the input holds, read to its end.
std::uint64_t CountShardEntries(std::istream& input, Shard shard);

}  // namespace velmora
