// Hands out the entries of a batch input one at a time, to whichever worker
// asks next: it reads the input line by line, skips blank and comment lines,
// keeps the entries of its shard and refuses a name that an earlier line of
// the input already took (in any shard, so that shards agree). Thread-safe:
// Next may be called from several threads at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "cli/batch_input.h"

namespace velmora {

struct BatchItem {
  BatchEntry Entry;
  // Why the entry is not to be drawn; empty for an entry to draw.
  std::string Failure;
};

class BatchSource {
 public:
  // Reads from input, which must outlive the source.
  BatchSource(std::istream& input, Shard shard);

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
};

// How many entries of the shard the input holds, read to its end.
std::uint64_t CountShardEntries(std::istream& input, Shard shard);

}  // namespace velmora
