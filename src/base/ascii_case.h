// Names compared as people type them: ASCII letters in either case alike,
// every other byte as it is. Pure.
#pragma once

#include <string_view>

namespace velmora {

bool EqualsInAnyCase(std::string_view a, std::string_view b);

}  // namespace velmora
