// WCAG's relative luminance and contrast ratio of opaque sRGB colours, for
// tests that hold what a picture shows to being legible.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmora::testing {

inline double Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const auto linear = [](std::uint8_t byte) {
    const double v = byte / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Of two pixels, R, G, B first.
inline double Contrast(const std::uint8_t* a, const std::uint8_t* b) {
  const double la = Luminance(a[0], a[1], a[2]);
  const double lb = Luminance(b[0], b[1], b[2]);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace velmora::testing
