/*
 * Turns a batch input into numbered entries that several workers take in turn. Next holds the
 * mutex for a whole step, so reading, parsing and playing moves are serialised, while Stop merely
 * sets an atomic flag and need not wait. With a ply choice, games are expanded into pending_ one
 * at a time and handed out from there; otherwise lines are parsed directly. Both paths number
 * entries through entryIndex_ and let the shard decide by that number.
 */
#include "cli/batch_source.h"

#include <iterator>

#include "velmora/error.h"
#include "velmora/move_input.h"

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

BatchSource::BatchSource(std::istream& input, Shard shard, std::optional<PlyChoice> plies)
    : input_(input), shard_(shard), plies_(plies) {}

std::optional<BatchItem> BatchSource::Next() {
  const std::lock_guard lock(mutex_);
  return plies_ ? NextGameEntry() : NextLineEntry();
}

std::optional<BatchItem> BatchSource::NextGameEntry() {
  if (!pgn_) {
    pgnText_.assign(std::istreambuf_iterator<char>(input_), std::istreambuf_iterator<char>());
    pgn_ = std::make_unique<PgnReader>(pgnText_);
  }
  while (!stopped_) {
    while (!pending_.empty()) {
      BatchItem item = std::move(pending_.front());
      pending_.pop_front();
      // The index advances for entries of other shards too, so that each process of a sharded run
      // numbers the input alike.
      if (shard_.Holds(entryIndex_++)) return item;
    }
    if (pgnEnded_) return std::nullopt;
    QueueGame();
  }
  return std::nullopt;
}

// The entries of the next game, none after the last.
void BatchSource::QueueGame() {
  std::optional<PgnGame> game;
  try {
    game = pgn_->Next();
  } catch (const VelmoraError& error) {
    const std::size_t number = pgn_->Games();
    // The unplayable game still takes one entry and so one index; the reason travels in Failure.
    pending_.push_back({{pgn_->GameLine(), GamePlyName(number, 0), {}, {}, {}}, error.Message()});
    return;
  }
  if (!game) {
    pgnEnded_ = true;
    return;
  }
  const PlayedLine& line = game->MainLine;
  // The last position is the default range. For a game of 40 plies, All gives 0 to 40, which is 41
  // entries, the start included.
  std::size_t first = line.Plies();
  std::size_t last = line.Plies();
  if (plies_->Which == PlyChoice::Kind::All) first = 0;
  if (plies_->Which == PlyChoice::Kind::One) first = last = plies_->Ply;
  for (std::size_t ply = first; ply <= last; ++ply) {
    BatchEntry entry{game->Line, GamePlyName(game->Number, ply), {}, {}, {}};
    std::string failure;
    try {
      entry.Position = line.PositionAt(ply).Fen();
      entry.LastMove = line.MoveBefore(ply);
    } catch (const VelmoraError& error) {
      failure = "game " + std::to_string(game->Number) + ": " + error.Message();
    }
    pending_.push_back({std::move(entry), std::move(failure)});
  }
}

std::optional<BatchItem> BatchSource::NextLineEntry() {
  for (std::string line; !stopped_ && NextLine(input_, lineNumber_, line);) {
    auto entry = ParseBatchLine(line, ++lineNumber_);
    if (!entry) continue;
    // The name is recorded before the shard test, so a duplicate is refused even when the earlier
    // line belongs to another shard.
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
    // The index moves only for lines that parse to an entry, as in NextLineEntry, so blank and
    // comment lines do not shift the shards.
    if (ParseBatchLine(line, 0) && shard.Holds(index++)) ++count;
  }
  return count;
}

}  // namespace velmora
