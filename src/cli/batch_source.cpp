#include "cli/batch_source.h"

namespace velmora {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The next line of the input, without the byte-order mark of the first.
bool NextLine(std::istream& input, std::size_t lineNumber, std::string& line) {
  if (!std::getline(input, line)) return false;
  if (lineNumber == 0 && line.starts_with(ByteOrderMark)) line.erase(0, ByteOrderMark.size());
  return true;
}

}  // namespace

BatchSource::BatchSource(std::istream& input, Shard shard) : input_(input), shard_(shard) {}

std::optional<BatchItem> BatchSource::Next() {
  const std::lock_guard lock(mutex_);
  for (std::string line; !stopped_ && NextLine(input_, lineNumber_, line);) {
    auto entry = ParseBatchLine(line, ++lineNumber_);
    if (!entry) continue;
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
  std::size_t lineNumber = 0;
  for (std::string line; NextLine(input, lineNumber++, line);) {
    if (ParseBatchLine(line, 0) && shard.Holds(index++)) ++count;
  }
  return count;
}

}  // namespace velmora
