/*
 * Converts between text and board squares or arrows. The list parsers split at commas and pass
 * each item to the single-item parser, so one bad item raises the error for the whole list.
 * SquareOf does the shared checking and returns nothing on bad text, leaving the message to its
 * caller.
 */
#include "velmora/square.h"

#include <optional>

#include "velmora/error.h"

namespace velmora {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The items of a comma list, each handed to parse.
template <typename Item, typename Parse>
std::vector<Item> ParseList(std::string_view list, Parse parse) {
  std::vector<Item> items;
  for (;;) {
    const std::size_t comma = list.find(',');
    // Without a comma, substr takes the rest. An empty list or a trailing comma yields an empty
    // item, which both parsers reject.
    items.push_back(parse(list.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    list.remove_prefix(comma + 1);
  }
}

bool IsFile(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }

std::optional<Square> SquareOf(std::string_view text) {
  if (text.size() != 2 || !IsFile(text[0]) || text[1] < '1' || text[1] > '8') return std::nullopt;
  const char file = static_cast<char>(text[0] | 0x20);  // lower case
  // Both numbers count from 0: "e4" and "E4" give file 4, rank 3.
  return Square{file - 'a', text[1] - '1'};
}

}  // namespace

std::string SquareName(Square square) {
  return {static_cast<char>('a' + square.File), static_cast<char>('1' + square.Rank)};
}

Square ParseSquare(std::string_view text) {
  if (const auto square = SquareOf(text)) return *square;
  throw VelmoraError(ErrorKind::Conversion, Quoted(text) + " is not a square such as e4");
}

std::vector<Square> ParseSquares(std::string_view list) {
  return ParseList<Square>(list, ParseSquare);
}

Arrow ParseArrow(std::string_view text) {
  if (text.size() == 4) {
    const auto from = SquareOf(text.substr(0, 2));
    const auto to = SquareOf(text.substr(2, 2));
    // Equal ends are refused, so "e2e2" falls through to the error.
    if (from && to && *from != *to) return Arrow{*from, *to};
  }
  throw VelmoraError(ErrorKind::Conversion,
                     Quoted(text) + " is not a move between two squares such as e2e4");
}

std::vector<Arrow> ParseArrows(std::string_view list) {
  return ParseList<Arrow>(list, ParseArrow);
}

}  // namespace velmora
