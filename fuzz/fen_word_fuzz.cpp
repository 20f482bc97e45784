// FenWord on arbitrary bytes: the first input byte picks the word number
// (1 to 8, or the last word, or one past it), the rest is the FEN. The result
// must be the word a plain split at blanks gives, or empty past the last
// word; so it never holds a blank and is a substring of the FEN.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/glyph_grid.h"
#include "fuzz_check.h"

namespace {

using velmora::fuzzing::Require;

// Words are maximal runs of bytes other than the blank.
std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

int WordNumber(std::uint8_t selector, std::size_t wordCount) {
  const int choice = selector % 10;
  if (choice < 8) return choice + 1;
  return static_cast<int>(wordCount) + (choice - 8);  // the last word, or one past it
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view fen(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> words = SplitAtBlanks(fen);
  const int n = WordNumber(data[0], words.size());
  if (n < 1) return 0;

  const std::string word = velmora::FenWord(fen, n);
  const std::size_t index = static_cast<std::size_t>(n - 1);
  Require(word == (index < words.size() ? words[index] : std::string()),
          "the n-th word of a split at blanks, or empty");
  Require(word.find(' ') == std::string::npos, "a word holds no blank");
  Require(fen.find(word) != std::string_view::npos, "a word is part of the FEN");
  return 0;
}
