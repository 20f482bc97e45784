// Counts the heap allocations of a long batch after warm-up: every position
// of a list drawn by one Renderer and written by its Png, as a batch worker
// does, the counter read around those two calls. The program replaces the
// global operator new to count; the counter is its only global.
//
// Usage: velmora_allocations POSITIONS FONT_FILE WARM_UP
// Prints "<pictures> pictures after <warm-up>: <allocations> allocations".
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velmora_allocations POSITIONS FONT_FILE WARM_UP\n");
    return 2;
  }
  std::vector<velmora::Fen> positions;
  std::ifstream input(argv[1]);
  for (std::string line; std::getline(input, line);) {
    auto parsed = velmora::ParseFen(line);
    if (auto* fen = std::get_if<velmora::Fen>(&parsed)) positions.push_back(*fen);
  }
  const velmora::DiagramOptions options;
  velmora::Renderer renderer(velmora::Font::Load(argv[2]), options);
  velmora::PngWriter writer(velmora::PngFormat::Indexed);
  const std::size_t warmUp = std::strtoul(argv[3], nullptr, 10);
  std::uint64_t counted = 0;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const std::uint64_t before = allocations.load();
    renderer.Render(positions[i]);
    bytes += renderer.Png(writer).size();
    if (i >= warmUp) counted += allocations.load() - before;
  }
  std::printf("%zu pictures after %zu: %llu allocations, %zu bytes\n",
              positions.size() - std::min(warmUp, positions.size()), warmUp,
              static_cast<unsigned long long>(counted), bytes);
  return 0;
}
