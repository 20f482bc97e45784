// ReadFenLeniently, velmora2's reading of a FEN, on arbitrary bytes: the
// first input byte picks a word number (1 to 8, or the last word, or one past
// it), the rest is the FEN. Its field of that number must be the word a
// plain split at blanks gives, or missing past the last word, at its offset
// in the FEN; the placement is the first word, or empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "velmora/fen.h"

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

  const velmora::Fen read = velmora::ReadFenLeniently(fen);
  Require(read.Fields.size() == words.size(), "a field for every word");
  Require(read.Placement == (words.empty() ? std::string() : words.front()),
          "the placement is the first word, or empty");
  const std::size_t index = static_cast<std::size_t>(n - 1);
  if (index >= words.size()) return 0;
  const velmora::FenField& field = read.Fields[index];
  Require(field.Text == words[index], "the n-th field is the n-th word of a split at blanks");
  Require(fen.substr(field.Offset, field.Text.size()) == field.Text, "a field lies at its offset");
  return 0;
}
