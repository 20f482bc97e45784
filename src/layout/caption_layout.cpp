#include "layout/caption_layout.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

constexpr double EmPerSquare = 0.5;
constexpr double MarginPerSquare = 0.25;
constexpr char32_t Replacement = 0xFFFD;

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence at text[at], and its length; nothing
// valid gives a length of 0.
std::pair<char32_t, std::size_t> DecodeOne(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return {Replacement, 0};
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!Continuation(byte)) return {Replacement, 0};
    code = code << 6 | (byte & 0x3F);
  }
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < Smallest[length] || code > 0x10FFFF || surrogate) return {Replacement, 0};
  return {code, length};
}

bool Control(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

std::int32_t CaptionBandHeight(std::int32_t squareSize) { return squareSize; }

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string codes;
  for (std::size_t at = 0; at < text.size();) {
    const auto [code, length] = DecodeOne(text, at);
    at += std::max<std::size_t>(length, 1);
    if (!Control(code)) codes.push_back(code);
  }
  return codes;
}

CaptionPlacement PlaceCaption(double widthPerEm, double ascender, double descender,
                              std::int32_t pictureWidth, std::int32_t squareSize) {
  const double room = pictureWidth - 2 * MarginPerSquare * squareSize;
  double em = EmPerSquare * squareSize;
  if (widthPerEm * em > room) em = std::max(0.0, room / widthPerEm);
  const double band = CaptionBandHeight(squareSize);
  // The space between the face's ascender and descender, centred in the band.
  const double baseline = band / 2 - (ascender + descender) * em / 2;
  return {em, (pictureWidth - widthPerEm * em) / 2, baseline};
}

}  // namespace velmora
