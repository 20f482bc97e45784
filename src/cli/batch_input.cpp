/*
 * Turns the text of a batch's input and of its options into values. ParseBatchLine cuts a line
 * into name, position and moves, hands the position to the EPD functions and settles a file name
 * for the picture, while the other parsers accept a text only when the whole of it fits. Nothing
 * is kept between calls, and whether a position or its moves are legal is not checked here.
 */
#include "cli/batch_input.h"

#include <charconv>
#include <cstdio>

#include "velmora/epd.h"

namespace velmora {

namespace {

// The carriage return is among them so that lines ending in CR LF read like the others.
constexpr std::string_view Blanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string LineNumberName(std::size_t lineNumber) {
  char text[24];
  std::snprintf(text, sizeof text, "%06zu", lineNumber);
  return text;
}

constexpr std::string_view MovesKeyword = "moves";

// Where the word "moves" stands alone in the position, npos when it does not.
std::size_t MovesWord(std::string_view position) {
  for (std::size_t at = position.find(MovesKeyword); at != std::string_view::npos;
       at = position.find(MovesKeyword, at + 1)) {
    const std::size_t end = at + MovesKeyword.size();
    const bool before = at == 0 || Blanks.find(position[at - 1]) != std::string_view::npos;
    const bool after = end == position.size() ||
                       Blanks.find(position[end]) != std::string_view::npos;
    if (before && after) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<PlyChoice> ParsePlyChoice(std::string_view text) {
  if (text == "all") return PlyChoice{PlyChoice::Kind::All};
  if (text == "last") return PlyChoice{PlyChoice::Kind::Last};
  PlyChoice choice{PlyChoice::Kind::One};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), choice.Ply);
  // An unsigned number takes no sign, so "-1" is refused, as are "12x" and a number too large for
  // the type.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return choice;
}

std::string GamePlyName(std::size_t game, std::size_t ply) {
  char text[48];
  std::snprintf(text, sizeof text, "%06zu-%03zu", game, ply);
  return text;
}

std::optional<BatchEntry> ParseBatchLine(std::string_view line, std::size_t lineNumber) {
  const std::string_view trimmed = Trimmed(line);
  if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
  std::string_view name;
  std::string_view position = trimmed;
  // Searched in the untrimmed line: a line that starts with a tab has an empty name and falls back
  // on the id or the line number. Only the first tab separates.
  if (const auto tab = line.find('\t'); tab != std::string_view::npos) {
    name = Trimmed(line.substr(0, tab));
    position = Trimmed(line.substr(tab + 1));
  }
  std::string_view moves;
  // Cut off before the EPD split, so that the moves are not taken for operations.
  if (const auto word = MovesWord(position); word != std::string_view::npos) {
    moves = Trimmed(position.substr(word + MovesKeyword.size()));
    position = Trimmed(position.substr(0, word));
  }
  PositionLine split = SplitPositionLine(position);
  BatchEntry entry{lineNumber, {}, std::move(split.Fen), std::string(moves), std::nullopt};
  const std::optional<std::string> id = EpdId(split.Operations);
  if (!name.empty()) {
    entry.Name = SafeFileName(name);
  } else if (id && !id->empty()) {
    entry.Name = SafeFileName(*id);
  } else {
    entry.Name = LineNumberName(lineNumber);
  }
  return entry;
}

std::string SafeFileName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    // Where char is signed, bytes from 0x80 up would compare as below 0x20; as unsigned they pass
    // unchanged, which keeps UTF-8 names whole.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  // Comes after the loop and keeps the length: "../a" becomes ".._a", then "_._a".
  if (!safe.empty() && safe.front() == '.') safe.front() = '_';
  return safe;
}

std::optional<Shard> ParseShard(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  Shard shard;
  const auto parse = [](std::string_view digits, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
  };
  // Index below Count also rules out a Count of 0, by which Shard::Holds would divide. "0/3" is
  // accepted; "3/3" and "1/2/3" are not.
  if (!parse(text.substr(0, slash), shard.Index) || !parse(text.substr(slash + 1), shard.Count) ||
      shard.Index >= shard.Count) {
    return std::nullopt;
  }
  return shard;
}

}  // namespace velmora
