/*
 * Turns a coverage map into a mask of 0 and 255 in three passes. PieceFillMask thresholds the
 * coverage into ink and paper, FindRegions labels each pixel with its connected region, and
 * RegionDepths counts the borders between each region and the outside. The mask then follows from
 * the depth of a pixel's region and, for ink, from the pixels around it. Labels index the
 * per-region vectors and Grid indexes the per-pixel ones, so all of them must come from the same
 * map.
 */
#include "raster/piece_fill.h"

#include <cstddef>
#include <deque>
#include <limits>

namespace velmora {

namespace {

constexpr std::int32_t Unlabelled = -1;
// Above any real depth, so the first path to a region lowers it. Only depths of queued regions get
// 1 added, and those are never this value, so the sum cannot overflow.
constexpr std::int32_t Unreached = std::numeric_limits<std::int32_t>::max();

struct Grid {
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
           static_cast<std::size_t>(x);
  }
  bool Inside(std::int32_t x, std::int32_t y) const {
    return x >= 0 && x < Width && y >= 0 && y < Height;
  }
  bool OnEdge(std::int32_t x, std::int32_t y) const {
    return x == 0 || y == 0 || x == Width - 1 || y == Height - 1;
  }
};

struct Offset {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

constexpr Offset EdgeNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Offset AllNeighbours[] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                    {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Connected regions: paper through edges, ink through edges and corners.
struct Regions {
  std::vector<std::int32_t> Label;  // of each pixel
  std::vector<bool> Ink;            // of each region
  std::vector<bool> TouchesEdge;    // of each region
};

// Works from an explicit stack, so a large region cannot exhaust the call stack. The seed must be
// unlabelled and its region the last one appended, because the edge flag is written through
// back().
template <std::size_t N>
void Flood(const Grid& grid, const std::vector<bool>& ink, const Offset (&neighbours)[N],
           std::int32_t seedX, std::int32_t seedY, std::int32_t label, Regions& regions) {
  std::vector<Offset> stack = {{seedX, seedY}};
  regions.Label[grid.Index(seedX, seedY)] = label;
  const bool seedInk = ink[grid.Index(seedX, seedY)];
  while (!stack.empty()) {
    const Offset at = stack.back();
    stack.pop_back();
    if (grid.OnEdge(at.X, at.Y)) regions.TouchesEdge.back() = true;
    for (const Offset& step : neighbours) {
      const std::int32_t x = at.X + step.X;
      const std::int32_t y = at.Y + step.Y;
      if (!grid.Inside(x, y)) continue;
      const std::size_t index = grid.Index(x, y);
      if (regions.Label[index] != Unlabelled || ink[index] != seedInk) continue;
      // Labelled when pushed rather than when popped, so each pixel enters the stack once.
      regions.Label[index] = label;
      stack.push_back({x, y});
    }
  }
}

Regions FindRegions(const Grid& grid, const std::vector<bool>& ink) {
  Regions regions;
  regions.Label.assign(ink.size(), Unlabelled);
  for (std::int32_t y = 0; y < grid.Height; ++y) {
    for (std::int32_t x = 0; x < grid.Width; ++x) {
      const std::size_t index = grid.Index(x, y);
      if (regions.Label[index] != Unlabelled) continue;
      // The count before the append is the new region's index, so labels run 0, 1, 2 in scan
      // order.
      const auto label = static_cast<std::int32_t>(regions.Ink.size());
      regions.Ink.push_back(ink[index]);
      regions.TouchesEdge.push_back(false);
      if (ink[index]) {
        Flood(grid, ink, AllNeighbours, x, y, label, regions);
      } else {
        Flood(grid, ink, EdgeNeighbours, x, y, label, regions);
      }
    }
  }
  return regions;
}

// Each region's depth from the outside: paper at the edge 0, the ink
// around it 1, the paper that ink encloses 2, and so on.
std::vector<std::int32_t> RegionDepths(const Grid& grid, const Regions& regions) {
  const std::size_t count = regions.Ink.size();
  std::vector<std::vector<std::int32_t>> touching(count);
  for (std::int32_t y = 0; y < grid.Height; ++y) {
    for (std::int32_t x = 0; x < grid.Width; ++x) {
      const std::int32_t here = regions.Label[grid.Index(x, y)];
      // Right and upper neighbours: every touching pair once each way.
      for (const Offset& step : {Offset{1, 0}, Offset{0, 1}}) {
        if (!grid.Inside(x + step.X, y + step.Y)) continue;
        const std::int32_t there = regions.Label[grid.Index(x + step.X, y + step.Y)];
        // Edge neighbours of the same kind share a label, so differing labels mean ink against
        // paper. Depths therefore alternate: paper even, ink odd.
        if (there == here) continue;
        // A pair is listed once for each pixel edge it shares; the depth test in the search passes
        // over the repeats.
        touching[static_cast<std::size_t>(here)].push_back(there);
        touching[static_cast<std::size_t>(there)].push_back(here);
      }
    }
  }
  std::vector<std::int32_t> depth(count, Unreached);
  std::deque<std::int32_t> queue;
  // Paper at the edge is the outside itself; ink at the edge borders it.
  for (std::size_t region = 0; region < count; ++region) {
    if (regions.TouchesEdge[region] && !regions.Ink[region]) {
      depth[region] = 0;
      // Zeros go in front of the ones, so regions leave the queue in order of depth and the first
      // depth found is the smallest.
      queue.push_front(static_cast<std::int32_t>(region));
    } else if (regions.TouchesEdge[region]) {
      depth[region] = 1;
      queue.push_back(static_cast<std::int32_t>(region));
    }
  }
  while (!queue.empty()) {
    const auto region = static_cast<std::size_t>(queue.front());
    queue.pop_front();
    for (const std::int32_t next : touching[region]) {
      auto& nextDepth = depth[static_cast<std::size_t>(next)];
      if (nextDepth <= depth[region] + 1) continue;
      nextDepth = depth[region] + 1;
      queue.push_back(next);
    }
  }
  return depth;
}

// Paper that is outside the piece: the outside, or a hole through it.
bool OpenPaper(std::int32_t depth) { return depth % 4 == 0; }

}  // namespace

// The coverage must hold width x height entries. In a 5 x 5 map with eight ink pixels ringing the
// centre, the outer paper has depth 0, the ring 1 and the centre 2; every ring pixel touches outer
// paper, so only the centre becomes 255.
std::vector<std::uint8_t> PieceFillMask(const std::vector<std::uint8_t>& coverage,
                                        std::int32_t width, std::int32_t height) {
  const Grid grid{width, height};
  std::vector<bool> ink(coverage.size());
  for (std::size_t i = 0; i < coverage.size(); ++i) ink[i] = coverage[i] >= FillInkCoverage;
  const Regions regions = FindRegions(grid, ink);
  const std::vector<std::int32_t> depths = RegionDepths(grid, regions);
  // For a body with a hole, depths run outside 0, outline 1, body 2, hole's outline 3, hole 4: the
  // hole is open, the body is not.
  const auto open = [&](std::int32_t x, std::int32_t y) {
    const std::size_t index = grid.Index(x, y);
    return !ink[index] && OpenPaper(depths[static_cast<std::size_t>(regions.Label[index])]);
  };
  std::vector<std::uint8_t> mask(coverage.size(), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      bool filled = !open(x, y);
      if (filled && ink[grid.Index(x, y)]) {
        for (const Offset& step : AllNeighbours) {
          // Neighbours beyond the map are skipped, so lying on its border does not by itself clear
          // an ink pixel.
          if (grid.Inside(x + step.X, y + step.Y) && open(x + step.X, y + step.Y)) filled = false;
        }
      }
      mask[grid.Index(x, y)] = filled ? 255 : 0;
    }
  }
  return mask;
}

}  // namespace velmora
