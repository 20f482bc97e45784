/*
 * Reads squares, marks, arrows and moves from text and writes the first three back. SquareOf,
 * MoveOf and SplitLetter report a mismatch with an empty optional, so that a parser can try one
 * reading after another; the parser throws a Conversion error quoting the text once none fits.
 * Readings without a colour letter are tried first. The list parsers hand each item to the parser
 * of one, so that the first bad item ends the whole list.
 */
#include "velmora/square.h"

#include <optional>

#include "base/messages.h"
#include "velmora/error.h"
#include "velmora/options.h"

namespace velmora {

using messages::Quoted;

namespace {

// The items of a comma list, each handed to parse.
template <typename Item, typename Parse>
std::vector<Item> ParseList(std::string_view list, Parse parse) {
  std::vector<Item> items;
  for (;;) {
    const std::size_t comma = list.find(',');
    // Without a comma left, substr takes all the rest, so the last item is parsed before the
    // return. An empty list or a trailing comma gives an empty item, which the parsers used here
    // refuse.
    items.push_back(parse(list.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    list.remove_prefix(comma + 1);
  }
}

bool IsFile(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }

std::optional<Square> SquareOf(std::string_view text) {
  if (text.size() != 2 || !IsFile(text[0]) || text[1] < '1' || text[1] > '8') return std::nullopt;
  const char file = static_cast<char>(text[0] | 0x20);  // lower case
  // Both count from 0: "E4" gives file 4 and rank 3.
  return Square{file - 'a', text[1] - '1'};
}

struct LetterAndColor {
  char Letter;
  Color Rgb;
};

constexpr LetterAndColor LetterColors[] = {{'G', {0x1E, 0x8C, 0x3C, 0xFF}},
                                           {'R', {0xD0, 0x30, 0x3A, 0xFF}},
                                           {'B', {0x2F, 0x66, 0xC8, 0xFF}},
                                           {'Y', {0xE8, 0xB0, 0x00, 0xFF}}};

// The colour letter in front, at the given alpha, if the text starts with
// one, and the rest.
std::pair<std::optional<Color>, std::string_view> SplitLetter(std::string_view text,
                                                              std::uint8_t alpha) {
  if (text.empty()) return {std::nullopt, text};
  std::optional<Color> color = LetterColor(text.front());
  if (!color) return {std::nullopt, text};
  // This must be the alpha TintText is given for the same kind of text, or the letter would not be
  // found again on writing.
  color->A = alpha;
  return {color, text.substr(1)};
}

std::optional<Arrow> MoveOf(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  const auto from = SquareOf(text.substr(0, 2));
  const auto to = SquareOf(text.substr(2, 2));
  // A move needs two different squares, so "e4e4" is refused. Equal ends in an Arrow stand for a
  // circle, which is written as one square.
  if (!from || !to || *from == *to) return std::nullopt;
  return Arrow{*from, *to, std::nullopt};
}

}  // namespace

namespace {

// The colour letter of a tint at the alpha a parser gives it, else its text.
std::string TintText(const std::optional<Color>& tint, std::uint8_t alpha) {
  if (!tint) return std::string();
  for (const LetterAndColor& entry : LetterColors) {
    Color color = entry.Rgb;
    color.A = alpha;
    // The alpha counts too: a letter's colour at another alpha is written out by ColorText.
    if (color == *tint) return std::string(1, entry.Letter);
  }
  return ColorText(*tint);
}

}  // namespace

std::string MarkText(const Mark& mark) {
  return TintText(mark.Tint, LetterMarkAlpha) + SquareName(mark.At);
}

std::string ArrowText(const Arrow& arrow) {
  const std::string to = arrow.From == arrow.To ? std::string() : SquareName(arrow.To);
  return TintText(arrow.Tint, LetterArrowAlpha) + SquareName(arrow.From) + to;
}

// Upper case only, so that a file letter b or g in lower case is never taken for a colour.
std::optional<Color> LetterColor(char letter) {
  for (const LetterAndColor& entry : LetterColors) {
    if (entry.Letter == letter) return entry.Rgb;
  }
  return std::nullopt;
}

std::string SquareName(Square square) {
  // The reverse of SquareOf, for a file and rank from 0 to 7.
  return {static_cast<char>('a' + square.File), static_cast<char>('1' + square.Rank)};
}

Square ParseSquare(std::string_view text) {
  if (const auto square = SquareOf(text)) return *square;
  throw VelmoraError(ErrorKind::Conversion, Quoted(text) + " is not a square such as e4");
}

std::vector<Square> ParseSquares(std::string_view list) {
  return ParseList<Square>(list, ParseSquare);
}

Mark ParseMark(std::string_view text) {
  // A square first: its file letter may be upper case, as a colour letter is.
  if (const auto square = SquareOf(text)) return Mark{*square, std::nullopt};
  const auto [tint, rest] = SplitLetter(text, LetterMarkAlpha);
  // "Re4" splits into the tint of R and the square e4.
  if (const auto square = SquareOf(rest); tint && square) return Mark{*square, tint};
  throw VelmoraError(ErrorKind::Conversion, Quoted(text) + " is not a square such as e4 or Re4");
}

std::vector<Mark> ParseMarks(std::string_view list) { return ParseList<Mark>(list, ParseMark); }

Arrow ParseArrow(std::string_view text) {
  // A move or a square first: their file letters may be upper case, as a
  // colour letter is ("G1F3" is g1f3).
  if (const auto move = MoveOf(text)) return *move;
  if (const auto square = SquareOf(text)) return Arrow{*square, *square, std::nullopt};
  // The length keeps the readings apart: 2 or 4 characters without a colour letter, 3 or 5 with
  // one, as in "Ge4" and "Ge2e4".
  const auto [tint, rest] = SplitLetter(text, LetterArrowAlpha);
  if (tint) {
    if (auto move = MoveOf(rest)) {
      move->Tint = tint;
      return *move;
    }
    if (const auto square = SquareOf(rest)) return Arrow{*square, *square, tint};
  }
  throw VelmoraError(ErrorKind::Conversion,
                     Quoted(text) +
                         " is not an arrow such as e2e4, a circle such as e4, or one "
                         "of them after G, R, B or Y");
}

std::vector<Arrow> ParseArrows(std::string_view list) { return ParseList<Arrow>(list, ParseArrow); }

Arrow ParseMove(std::string_view text) {
  // "e7e8q" is read as e7e8, and the piece is not kept in the Arrow. With any other fifth
  // character the text stays whole, and MoveOf refuses it for its length.
  const bool promotion = text.size() == 5 &&
                         std::string_view("qrbn").find(text.back()) != std::string_view::npos;
  if (const auto move = MoveOf(promotion ? text.substr(0, 4) : text)) return *move;
  throw VelmoraError(ErrorKind::Conversion, Quoted(text) + " is not a move such as e2e4 or e7e8q");
}

}  // namespace velmora
