// A colour of the library: 8-bit red, green, blue and alpha, straight (not
// premultiplied) alpha, and the texts people type for one. The parsers are
// pure and raise the conversion error named below for a text that is not a
// colour; front ends put the option's or field's name in front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/export.h"

namespace velmora {

struct Color {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t A = 255;  // 0 transparent, 255 opaque

  friend bool operator==(const Color&, const Color&) = default;
};

// 0xRRGGBB, opaque; bits 24 to 31 are ignored (a settings file's colour).
VELMORA_API Color ColorFromRgb(std::uint32_t rgb);

// "#RRGGBB", or "#RRGGBBAA" when it is not opaque.
VELMORA_API std::string ColorText(Color color);

// #RGB, #RGBA, #RRGGBB, #RRGGBBAA; RRGGBB[AA] also bare or after $ or 0x
// (hexadecimal digits in either case); a CSS colour name in any letter case
// (red, rebeccapurple, transparent). Raises the conversion error "'<text>'
// is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name such as
// red".
VELMORA_API Color ParseColor(std::string_view text);

// A background: none or transparent (in any letter case) gives nothing, a
// picture without background; anything else is ParseColor's, with ", or
// none" at the end of its message.
VELMORA_API std::optional<Color> ParseBackground(std::string_view text);

}  // namespace velmora
