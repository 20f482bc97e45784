// The integer syntax of the settings file, used for the square size and the
// colours: leading blanks and tabs, an optional sign, an optional base marker
// ("$", "x", "X", "0x", "0X" for 16, "&" for 8, "%" for 2) and digits of that
// base up to the end of the text. Pure: no state, no errors raised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// Texts longer than this are never numbers.
constexpr std::size_t MaxIntegerTextLength = 255;

// The value of the text, or nothing when it is not a number. Decimal numbers
// must lie within the signed 32-bit range; numbers in base 16, 8 and 2 may use
// all 32 bits and give the signed value with the same bits ($FFFFFFFF is -1),
// negated afterwards after "-". Numbers beyond these limits are not numbers.
std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace velmora
