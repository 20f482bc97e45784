// Every glyph code a diagram uses, with what it draws and whether velmora2
// draws it (the plain edges only appear without coordinates), in the order
// check-font lists them: squares, pieces, frame, coordinates, plain edges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct DiagramCode {
  std::uint8_t Code = 0;
  std::string What;
  bool DrawnByVelmora2 = true;
};

std::vector<DiagramCode> DiagramCodes();

}  // namespace velmora
