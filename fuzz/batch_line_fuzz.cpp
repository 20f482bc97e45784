// A batch input line on arbitrary bytes (a line number from the first two
// bytes, then the line). A skipped line is blank or a comment; an entry's
// name is a plain file name of the output directory (never empty, no '/',
// no control byte, no leading '.'), and its position is text of the line;
// an EPD line's position (before the word "moves") has exactly four words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/batch_input.h"
#include "fuzz_check.h"
#include "velmora/epd.h"

namespace {

using velmora::fuzzing::Require;

constexpr std::string_view Blanks = " \t\r";

std::size_t WordCount(std::string_view text) {
  std::size_t words = 0;
  for (std::size_t at = text.find_first_not_of(Blanks); at != std::string_view::npos;
       at = text.find_first_not_of(Blanks, text.find_first_of(Blanks, at))) {
    ++words;
    if (text.find_first_of(Blanks, at) == std::string_view::npos) break;
  }
  return words;
}

// The text before the word "moves" standing alone, the whole text without it.
std::string_view BeforeMoves(std::string_view text) {
  for (std::size_t at = text.find_first_not_of(Blanks); at != std::string_view::npos;
       at = text.find_first_not_of(Blanks, at)) {
    const std::size_t end = std::min(text.find_first_of(Blanks, at), text.size());
    if (text.substr(at, end - at) == "moves") return text.substr(0, at);
    at = end;
  }
  return text;
}

bool IsSkipped(std::string_view line) {
  const std::size_t first = line.find_first_not_of(Blanks);
  return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t lineNumber = std::size_t{data[0]} << 8 | data[1];
  const std::string line(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto entry = velmora::ParseBatchLine(line, lineNumber);
  Require(entry.has_value() != IsSkipped(line), "exactly blank and comment lines are skipped");
  if (!entry) return 0;
  Require(entry->LineNumber == lineNumber, "the entry keeps its line number");
  const std::string& name = entry->Name;
  Require(!name.empty() && name.front() != '.', "a name is never empty or hidden");
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    Require(c != '/' && byte >= 0x20 && byte != 0x7F, "a name has no '/' and no control byte");
  }
  Require(line.find(entry->Position) != std::string::npos, "the position is text of the line");
  const velmora::PositionLine split = velmora::SplitPositionLine(entry->Position);
  Require(!split.Epd, "the position holds no more operations");
  const std::size_t tab = line.find('\t');
  const std::string position(
      BeforeMoves(tab == std::string::npos ? line : std::string_view(line).substr(tab + 1)));
  if (velmora::SplitPositionLine(position).Epd) {
    Require(WordCount(entry->Position) == 4, "an EPD position has four words");
  }
  return 0;
}
