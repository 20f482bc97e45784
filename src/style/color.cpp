/*
 * Turns colour text into Color values and back. ParseColor tries the hexadecimal forms first and
 * the CSS names second, and throws only when both give nothing. ParseBackground builds on it,
 * adding words that mean no background at all.
 */
#include "velmora/color.h"

#include <algorithm>

#include "base/messages.h"
#include "style/css_colors.h"
#include "velmora/error.h"

namespace velmora {

using messages::Quoted;

namespace {

constexpr char ColorForms[] = "#RGB, #RRGGBB, #RRGGBBAA or a CSS colour name such as red";

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The channels of digits, one or two hexadecimal digits a channel; nothing
// when a byte is no digit. A lone digit d stands for dd, as in CSS.
std::optional<Color> Channels(std::string_view digits, std::size_t perChannel) {
  // Alpha starts opaque, so three or six digits leave it at 255. The caller passes at most four
  // channels' worth of digits, which keeps the index inside this array.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * perChannel < digits.size(); ++i) {
    int value = 0;
    for (std::size_t k = 0; k < perChannel; ++k) {
      const int digit = HexDigit(digits[i * perChannel + k]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    // Times 17 repeats the digit: 8 becomes 136, which is 0x88.
    channels[i] = static_cast<std::uint8_t>(perChannel == 1 ? value * 17 : value);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Color> HexColor(std::string_view text) {
  const bool hash = !text.empty() && text.front() == '#';
  for (const std::string_view prefix : {"#", "$", "0x", "0X"}) {
    if (text.substr(0, prefix.size()) == prefix) {
      text.remove_prefix(prefix.size());
      break;
    }
  }
  // Six or eight digits pass with any of the prefixes or none. A name of that length, such as
  // "maroon", fails at its first non-digit and goes on to the name lookup.
  if (text.size() == 6 || text.size() == 8) return Channels(text, 2);
  // The short forms only after '#', where nothing else could be meant.
  if (hash && (text.size() == 3 || text.size() == 4)) return Channels(text, 1);
  return std::nullopt;
}

std::optional<Color> NamedColor(std::string_view text) {
  const std::string name = LowerCase(text);
  // Handled apart from the table, whose entries hold only RGB and come out opaque.
  if (name == "transparent") return Color{0, 0, 0, 0};
  const auto* end = std::end(CssColors);
  // The binary search needs CssColors sorted by name in byte order, with lower-case names. It
  // yields the first entry not less than the name, hence the equality check afterwards.
  const auto* found = std::lower_bound(std::begin(CssColors), end, name,
                                       [](const CssColor& color, const std::string& wanted) {
                                         return color.Name < wanted;
                                       });
  if (found == end || found->Name != name) return std::nullopt;
  return ColorFromRgb(found->Rgb);
}

}  // namespace

Color ColorFromRgb(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb), 255};
}

std::string ColorText(Color color) {
  // By hand rather than through snprintf: the service spells a request's
  // colours into its cache key on every request.
  constexpr char Digits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (const std::uint8_t channel : {color.R, color.G, color.B, color.A}) {
    text += Digits[channel >> 4];
    text += Digits[channel & 15];
  }
  // An opaque colour drops its "FF": "#C6BCB6FF" becomes "#C6BCB6", while alpha 128 keeps its
  // "80".
  if (color.A == 255) text.resize(7);
  return text;
}

Color ParseColor(std::string_view text) {
  if (auto color = HexColor(text)) return *color;
  if (auto color = NamedColor(text)) return *color;
  throw VelmoraError(ErrorKind::Conversion, Quoted(text) + " is not a colour: " + ColorForms);
}

std::optional<Color> ParseBackground(std::string_view text) {
  const std::string lower = LowerCase(text);
  // Here "transparent" means no colour, whereas ParseColor returns one with alpha 0 for it, as
  // this function still does for "#00000000".
  if (lower == "none" || lower == "transparent") return std::nullopt;
  try {
    return ParseColor(text);
  } catch (const VelmoraError& error) {
    // Keeps the error's kind and extends the list of accepted forms with the one only a background
    // takes.
    throw VelmoraError(error.Kind(), error.Message() + ", or none");
  }
}

}  // namespace velmora
