// ParseInteger on arbitrary text against a slow reference of the integer
// syntax built on std::from_chars, and the text forms the settings write
// (decimal, "$" hexadecimal, ColourText) read back for a value taken from the
// input's first four bytes.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/integer_syntax.h"
#include "settings/settings.h"

namespace {

using velmora::fuzzing::Require;

struct Marker {
  std::string_view Text;
  int Base;
};

// "0x" before "0", which alone is a decimal digit.
constexpr Marker Markers[] = {{"0x", 16}, {"0X", 16}, {"$", 16}, {"x", 16},
                              {"X", 16},  {"&", 8},   {"%", 2}};

int TakeMarker(std::string_view& text) {
  for (const Marker& marker : Markers) {
    if (text.starts_with(marker.Text)) {
      text.remove_prefix(marker.Text.size());
      return marker.Base;
    }
  }
  return 10;
}

std::optional<std::int32_t> ReferenceParse(std::string_view text) {
  if (text.size() > 255) return std::nullopt;
  const auto start = text.find_first_not_of(" \t");
  text.remove_prefix(start == std::string_view::npos ? text.size() : start);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const int base = TakeMarker(text);
  // from_chars takes no sign and no marker of its own: after ours, the
  // digits alone must fill the rest.
  std::uint64_t magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (base == 10) {
    // Out of range before the sign is applied, which cannot then overflow.
    if (magnitude > 0x80000000u) return std::nullopt;
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude)
                                        : static_cast<std::int64_t>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  if (magnitude > 0xFFFFFFFFu) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string HexText(std::int32_t value) {
  char digits[9];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(value), 16);
  return "$" + std::string(digits, end);
}

void CheckTextForms(std::int32_t value) {
  Require(velmora::ParseInteger(std::to_string(value)) == value, "decimal text reads back");
  Require(velmora::ParseInteger(" \t" + std::to_string(value)) == value,
          "leading blanks and tabs are skipped");
  Require(velmora::ParseInteger(HexText(value)) == value, "\"$\" hexadecimal reads back");
  Require(velmora::ParseInteger(velmora::ColourText(value)) == value,
          "a colour as the settings write it reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Require(velmora::ParseInteger(text) == ReferenceParse(text), "the reference agrees");
  if (size >= 4) {
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);
    CheckTextForms(value);
  }
  return 0;
}
