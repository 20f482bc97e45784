/*
 * Turns short texts into colours, squares and moves by checking the length first and then each
 * character, so nothing is trimmed and no trailing text is accepted. ParseMove builds on
 * ParseSquare, and ParseColour takes off one prefix before it counts digits.
 */
#include "velmora/board_text.h"

#include <charconv>
#include <cstdint>

namespace velmora {

namespace {

constexpr std::size_t OpaqueDigits = 6;
constexpr std::size_t TranslucentDigits = 8;

std::string_view WithoutColourPrefix(std::string_view text) {
  for (const std::string_view prefix : {"#", "$", "0x", "0X"}) {
    if (text.substr(0, prefix.size()) == prefix) return text.substr(prefix.size());
  }
  return text;
}

std::uint8_t ByteAt(std::uint32_t value, int shift) {
  return static_cast<std::uint8_t>(value >> shift);
}

}  // namespace

std::optional<agg::rgba8> ParseColour(std::string_view text, bool withAlpha) {
  const std::string_view digits = WithoutColourPrefix(text);
  const bool translucent = withAlpha && digits.size() == TranslucentDigits;
  if (digits.size() != OpaqueDigits && !translucent) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // from_chars stops without an error at the first character that is no hexadecimal digit, so the
  // end must be compared too: "12345G" stops after five.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Opaque digits move up a byte to make room for full alpha: 102030 becomes 0x102030FF, then 16,
  // 32, 48 and 255.
  if (!translucent) value = value << 8 | 0xFF;
  return agg::rgba8(ByteAt(value, 24), ByteAt(value, 16), ByteAt(value, 8), ByteAt(value, 0));
}

std::optional<Square> ParseSquare(std::string_view text) {
  if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') {
    return std::nullopt;
  }
  return Square{text[0] - 'a', text[1] - '1'};
}

std::optional<Arrow> ParseMove(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  const auto from = ParseSquare(text.substr(0, 2));
  const auto to = ParseSquare(text.substr(2, 2));
  if (!from || !to || *from == *to) return std::nullopt;
  return Arrow{*from, *to};
}

}  // namespace velmora
