/*
 * Hands out a stream's batch entries one at a time under a mutex, so that threads can share one
 * source, and counts a shard's entries in a separate pass that reads its stream to the end.
 */
#include "velmora/batch_source.h"

namespace velmora {

BatchSource::BatchSource(std::istream& input, Shard shard) : input_(input), shard_(shard) {}

std::optional<BatchItem> BatchSource::Next() {
  const std::lock_guard lock(mutex_);
  for (std::string line; std::getline(input_, line);) {
    auto entry = ParseBatchLine(line, ++lineNumber_);
    if (!entry) continue;
    // Names are recorded before the shard test, so a duplicate is found even when the earlier line
    // belongs to another shard.
    const bool taken = !names_.insert(entry->Name).second;
    if (!shard_.Holds(entryIndex_++)) continue;
    std::string failure;
    if (taken) failure = "the name \"" + entry->Name + "\" is taken by an earlier line";
    return BatchItem{std::move(*entry), std::move(failure)};
  }
  return std::nullopt;
}

std::uint64_t CountShardEntries(std::istream& input, Shard shard) {
  std::uint64_t count = 0;
  std::uint64_t index = 0;
  for (std::string line; std::getline(input, line);) {
    if (ParseBatchLine(line, 0) && shard.Holds(index++)) ++count;
  }
  return count;
}

}  // namespace velmora
