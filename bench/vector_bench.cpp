// One board picture as a file in memory, by format, at 48 a square (pixels
// for the PNG, points for SVG and PDF): a renderer kept for all pictures, as
// the command's batch and the service keep one, with the positions of a
// game's course in turn. The PNG is the indexed one the command writes by
// default (the writer's form); bench/library.sh holds the SVG to a multiple
// of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "vector/vector_picture.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"

namespace velmora {
namespace {

constexpr char BenchFont[] = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";

const std::vector<Fen>& Course() {
  static const std::vector<Fen> fens = [] {
    std::vector<Fen> parsed;
    for (const char* position :
         {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
          "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
          "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
          "2r2rk1/pp1b1ppp/4pn2/q7/3P4/P1N2N2/1P2QPPP/R4RK1 b - - 3 15",
          "8/5pk1/6p1/3R4/5P2/6KP/r7/8 w - - 0 41", "8/8/4k3/8/8/4K3/4P3/8 w - - 0 60"}) {
      parsed.push_back(std::get<Fen>(ParseFen(position)));
    }
    return parsed;
  }();
  return fens;
}

DiagramOptions BenchOptions() {
  DiagramOptions options;
  options.SquareSize = 48;
  return options;
}

void BM_PictureFilePng(benchmark::State& state) {
  Renderer renderer(Font::Load(BenchFont), BenchOptions());
  PngWriter writer(PngFormat::Indexed);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.RenderPng(Course()[next++ % Course().size()], writer).data());
  }
}
BENCHMARK(BM_PictureFilePng)->Unit(benchmark::kMicrosecond);

void VectorFile(benchmark::State& state, VectorFormat format) {
  VectorRenderer renderer(Font::Load(BenchFont), BenchOptions(), format);
  std::size_t next = 0;
  std::size_t bytes = 0;
  for (auto _ : state) bytes += renderer.Render(Course()[next++ % Course().size()]).size();
  state.counters["file_bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_PictureFileSvg(benchmark::State& state) { VectorFile(state, VectorFormat::Svg); }
BENCHMARK(BM_PictureFileSvg)->Unit(benchmark::kMicrosecond);

void BM_PictureFilePdf(benchmark::State& state) { VectorFile(state, VectorFormat::Pdf); }
BENCHMARK(BM_PictureFilePdf)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
