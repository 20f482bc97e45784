/*
 * Parses short texts by exact length and character range, without trimming or case folding. The
 * annotation parsers split off a colour letter and hand the rest to SquareOf or TwoSquares;
 * ParseLastMove knows no colour and strips a promotion letter instead. A failure at any level
 * comes back as an empty optional.
 */
#include "diagram/annotation_text.h"

namespace velmora {

namespace {

constexpr std::size_t SquareLength = 2;
constexpr std::size_t MoveLength = 4;

struct LetterColour {
  char Letter;
  std::uint32_t Rgb;
};

constexpr LetterColour LetterColours[] = {
    {'G', 0x1E8C3C}, {'R', 0xD0303A}, {'B', 0x2F66C8}, {'Y', 0xE8B000}};

std::optional<Square> SquareOf(std::string_view text) {
  if (text.size() != SquareLength || text[0] < 'a' || text[0] > 'h' || text[1] < '1' ||
      text[1] > '8') {
    return std::nullopt;
  }
  // Both count from 0: "h7" becomes file 7, rank 6.
  return Square{text[0] - 'a', text[1] - '1'};
}

// The colour letter in front, if the text starts with one, and the rest.
std::pair<std::optional<char>, std::string_view> SplitColour(std::string_view text) {
  // Colour letters are upper case and files lower case, so "b7" stays whole while "Bb7" splits
  // into B and "b7".
  if (!text.empty() && AnnotationColourRgb(text.front())) return {text.front(), text.substr(1)};
  return {std::nullopt, text};
}

std::optional<LastMove> TwoSquares(std::string_view text) {
  if (text.size() != MoveLength) return std::nullopt;
  const auto from = SquareOf(text.substr(0, SquareLength));
  const auto to = SquareOf(text.substr(SquareLength));
  if (!from || !to || *from == *to) return std::nullopt;
  return LastMove{*from, *to};
}

}  // namespace

std::optional<std::uint32_t> AnnotationColourRgb(char letter) {
  for (const LetterColour& colour : LetterColours) {
    if (colour.Letter == letter) return colour.Rgb;
  }
  return std::nullopt;
}

std::optional<AnnotatedSquare> ParseAnnotatedSquare(std::string_view text) {
  const auto [colour, rest] = SplitColour(text);
  const auto square = SquareOf(rest);
  if (!square) return std::nullopt;
  return AnnotatedSquare{*square, colour};
}

std::optional<AnnotatedMove> ParseAnnotatedMove(std::string_view text) {
  const auto [colour, rest] = SplitColour(text);
  if (const auto square = SquareOf(rest)) return AnnotatedMove{*square, *square, colour};
  const auto move = TwoSquares(rest);
  if (!move) return std::nullopt;
  return AnnotatedMove{move->From, move->To, colour};
}

std::optional<LastMove> ParseLastMove(std::string_view text) {
  // The length test comes first, which also keeps back() off an empty text. "e7e8q" loses its q;
  // the letter is not reported to the caller.
  if (text.size() == MoveLength + 1 && std::string_view("qrbn").find(text.back()) != std::string_view::npos) {
    text.remove_suffix(1);
  }
  return TwoSquares(text);
}

}  // namespace velmora
