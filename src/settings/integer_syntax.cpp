#include "settings/integer_syntax.h"

namespace velmora {

namespace {

// The digit's value, or a value of at least 16 when the byte is no digit.
unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 16;
}

unsigned BaseOfMarker(char c) {
  switch (c) {
    case '$':
    case 'x':
    case 'X': return 16;
    case '&': return 8;
    case '%': return 2;
    default: return 10;
  }
}

// Takes the base marker off the front of the text and returns the base.
unsigned TakeBase(std::string_view& text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    return 16;
  }
  const unsigned base = text.empty() ? 10 : BaseOfMarker(text.front());
  if (base != 10) text.remove_prefix(1);
  return base;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  if (text.size() > MaxIntegerTextLength) return std::nullopt;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const unsigned base = TakeBase(text);
  if (text.empty()) return std::nullopt;

  // Decimal numbers keep to the signed range; the other bases may fill all
  // 32 bits, read as the bits of a signed value.
  const std::uint64_t limit = base != 10 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
  std::uint64_t magnitude = 0;
  for (const char c : text) {
    const unsigned digit = DigitValue(c);
    if (digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return std::nullopt;
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace velmora
