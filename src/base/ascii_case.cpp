/*
 * Compares two texts byte by byte, folding only ASCII capitals, without copies or the locale.
 */
#include "base/ascii_case.h"

#include <algorithm>

namespace velmora {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsInAnyCase(std::string_view a, std::string_view b) {
  // Sizes go first: std::equal would read past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace velmora
