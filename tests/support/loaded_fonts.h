// Fonts for the tests that draw with a drawing object, which keeps using a
// font's bytes after font(): each path is loaded once and stays loaded until
// the test program ends.
#pragma once

#include <string>

#include "velmora/font.h"

namespace velmora::testing {

// Raises Font::Load's errors.
const Font* LoadedFont(const std::string& path);

}  // namespace velmora::testing
