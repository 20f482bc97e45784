/*
 * Turns one line of batch text into a named position, and a text such as "0/4" into a shard.
 * ParseBatchLine takes what stands before the first tab as the name and splits the rest into words
 * to tell a FEN from an EPD line, whose operations may hold an id that serves as the name instead.
 * The helpers pass views into the caller's line, so that text must outlive them, while the
 * returned entry owns its strings. No state is kept between calls.
 */
#include "velmora/batch_input.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace velmora {

namespace {

constexpr std::size_t PositionFields = 4;  // what an EPD line has of a FEN
constexpr std::string_view Blanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = text.find_first_not_of(Blanks); at != std::string_view::npos;
       at = text.find_first_not_of(Blanks, at)) {
    // The last word has no blank after it, so the search gives npos and the minimum turns that
    // into the end of the text.
    const std::size_t end = std::min(text.find_first_of(Blanks, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsCount(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// A FEN has two move counts after its four position fields, and nothing else.
bool IsFen(const std::vector<std::string_view>& words) {
  // Up to four words, even none, pass as a FEN and keep their text. Six words ending in "0 1" are
  // a FEN; six ending in "bm e4;" are not. A false result therefore means at least five words,
  // which OperationsOf and Joined rely on when they use the fourth.
  return words.size() <= PositionFields ||
         (words.size() == PositionFields + 2 && IsCount(words[4]) && IsCount(words[5]));
}

std::string Joined(const std::vector<std::string_view>& words, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += words[i];
  }
  return text;
}

// Where the operations of an EPD line begin: after its fourth field.
std::string_view OperationsOf(std::string_view position, const std::vector<std::string_view>& words) {
  const std::string_view fourth = words[PositionFields - 1];
  // The pointer difference is valid only because the words are views into position itself, not
  // into a copy.
  return position.substr(static_cast<std::size_t>(fourth.data() + fourth.size() - position.data()));
}

std::string LineNumberName(std::size_t lineNumber) {
  char text[24];
  std::snprintf(text, sizeof text, "%06zu", lineNumber);
  return text;
}

// The operations of an EPD line, split at the semicolons outside quotes.
std::vector<std::string_view> Operations(std::string_view text) {
  std::vector<std::string_view> operations;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A quote that is never closed keeps the rest of the text in one operation.
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ';' && !quoted) {
      operations.push_back(Trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  operations.push_back(Trimmed(text.substr(start)));
  return operations;
}

std::string Unquoted(std::string_view operand) {
  if (operand.size() >= 2 && operand.front() == '"' && operand.back() == '"') {
    operand = operand.substr(1, operand.size() - 2);
  }
  return std::string(operand);
}

}  // namespace

std::optional<BatchEntry> ParseBatchLine(std::string_view line, std::size_t lineNumber) {
  const std::string_view trimmed = Trimmed(line);
  if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
  std::string_view name;
  std::string_view position = trimmed;
  // The tab is sought in the untrimmed line, so a line that starts with one has an empty name and
  // falls back to the id, then to the line number.
  if (const auto tab = line.find('\t'); tab != std::string_view::npos) {
    name = Trimmed(line.substr(0, tab));
    position = Trimmed(line.substr(tab + 1));
  }
  BatchEntry entry{lineNumber, {}, std::string(position)};
  const std::vector<std::string_view> words = Words(position);
  std::optional<std::string> id;
  if (!IsFen(words)) {
    id = EpdId(OperationsOf(position, words));
    // The renderer reads a FEN; an EPD line's counts are not drawn.
    entry.Position = Joined(words, PositionFields) + " 0 1";
  }
  if (!name.empty()) {
    entry.Name = SafeFileName(name);
  } else if (id && !id->empty()) {
    entry.Name = SafeFileName(*id);
  } else {
    entry.Name = LineNumberName(lineNumber);
  }
  return entry;
}

// Different names can become equal here: "a/b" and "a_b" both give "a_b". Bytes from 0x80 up stay,
// which keeps UTF-8 whole, and "../x" becomes "_._x".
std::string SafeFileName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (!safe.empty() && safe.front() == '.') safe.front() = '_';
  return safe;
}

std::optional<std::string> EpdId(std::string_view operations) {
  for (const std::string_view operation : Operations(operations)) {
    const auto end = operation.find_first_of(Blanks);
    // An "id" without an operand is passed over, and the search goes on to later operations.
    if (operation.substr(0, end) != "id" || end == std::string_view::npos) continue;
    return Unquoted(Trimmed(operation.substr(end)));
  }
  return std::nullopt;
}

std::optional<Shard> ParseShard(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  Shard shard;
  const auto parse = [](std::string_view digits, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
  };
  // Each number must fill its side of the slash, so "1/2/3" and "1/ 4" fail. The index counts from
  // zero: "3/4" is the last of four, "4/4" is refused, and so is "0/0", which leaves a count of at
  // least one.
  if (!parse(text.substr(0, slash), shard.Index) || !parse(text.substr(slash + 1), shard.Count) ||
      shard.Index >= shard.Count) {
    return std::nullopt;
  }
  return shard;
}

}  // namespace velmora
