// How the pieces move on the board: a knight's and a king's single steps,
// and the directions a rook and a bishop slide in (a queen takes both), as
// file and rank offsets. Constants; no errors.
#pragma once

#include <cstdint>

namespace velmora {

struct Step {
  std::int32_t File = 0;
  std::int32_t Rank = 0;
};

inline constexpr Step KnightSteps[] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                       {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
inline constexpr Step KingSteps[] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                     {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
inline constexpr Step RookSteps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
inline constexpr Step BishopSteps[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

}  // namespace velmora
