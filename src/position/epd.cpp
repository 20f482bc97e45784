/*
 * Separates the position of an EPD line from its operations, and finds the id among those
 * operations. SplitPositionLine cuts after the fourth word, but only when the rest starts like an
 * opcode; otherwise the whole line is handed back as the position. EpdId takes the operations text
 * on its own and returns the first id that has an operand.
 */
#include "velmora/epd.h"

#include <algorithm>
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

// Where each of the first count words ends, as offsets into text.
std::vector<std::size_t> WordEnds(std::string_view text, std::size_t count) {
  std::vector<std::size_t> ends;
  for (std::size_t at = text.find_first_not_of(Blanks);
       at != std::string_view::npos && ends.size() < count;
       at = text.find_first_not_of(Blanks, at)) {
    // The min turns "no blank found" into the end of the text, which is where the last word ends.
    at = std::min(text.find_first_of(Blanks, at), text.size());
    ends.push_back(at);
  }
  return ends;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsOperation(std::string_view text) {
  const std::string_view word = Trimmed(text);
  // This is what tells a full FEN from an EPD line: after "w - -" a FEN goes on with "0 1", which
  // starts with a digit, while "bm e4;" starts with a letter.
  if (word.empty() || !IsLetter(word.front())) return false;
  const auto end = std::find_if(word.begin(), word.end(), [](char c) {
    return !IsLetter(c) && !(c >= '0' && c <= '9') && c != '_';
  });
  // The opcode ends the word, or a ';' or a blank follows it.
  return end == word.end() || *end == ';' || Blanks.find(*end) != std::string_view::npos;
}

// The operations of an EPD line, split at the semicolons outside quotes.
std::vector<std::string_view> Operations(std::string_view text) {
  std::vector<std::string_view> operations;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ';' && !quoted) {
      operations.push_back(Trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  // What follows the last semicolon counts as an operation even when empty; a quote left open
  // makes the rest of the text one operation.
  operations.push_back(Trimmed(text.substr(start)));
  return operations;
}

std::string Unquoted(std::string_view operand) {
  // A lone quote is both front and back, so the length test leaves it as it is.
  if (operand.size() >= 2 && operand.front() == '"' && operand.back() == '"') {
    operand = operand.substr(1, operand.size() - 2);
  }
  return std::string(operand);
}

}  // namespace

PositionLine SplitPositionLine(std::string_view line) {
  const std::vector<std::size_t> ends = WordEnds(line, PositionFields);
  if (ends.size() == PositionFields) {
    const std::string_view rest = line.substr(ends.back());
    if (StartsOperation(rest)) {
      return {std::string(line.substr(0, ends.back())), std::string(Trimmed(rest)), true};
    }
  }
  return {std::string(line), {}, false};
}

std::optional<std::string> EpdId(std::string_view operations) {
  for (const std::string_view operation : Operations(operations)) {
    const auto end = operation.find_first_of(Blanks);
    // Operations come trimmed, so an "id" without a blank after it has no operand and is passed
    // over.
    if (operation.substr(0, end) != "id" || end == std::string_view::npos) continue;
    return Unquoted(Trimmed(operation.substr(end)));
  }
  return std::nullopt;
}

}  // namespace velmora
