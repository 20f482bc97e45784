// The diagram library at 48 px per square, in the measures of the batch
// work: one diagram with the path velmora2 takes (TVelmora created, drawn
// and encoded with zlib), the same with every glyph rasterised in place, and
// the path of velmora batch: one Renderer and one PngWriter for many
// diagrams (coverage cache, libdeflate); the renderer on 1 and 8 threads,
// each with its own; zlib against libdeflate on the same rows; a placement of
// 131,000 '8's against "88"; and the heap one renderer holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "png/png_image_data.h"
#include "raster/diagram_glyphs.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"
#include "velmora2/png_export.h"
#include "velmora2/velmora.h"

namespace velmora {
namespace {

constexpr char BenchFont[] = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
constexpr std::int32_t SquareSize = 48;
constexpr std::int32_t BackColor = 0xE0E2E4;
constexpr std::int32_t TextColor = 0x625750;

// Positions of a game's course, drawn in turn, so no picture repeats the last.
const std::vector<std::string> Positions = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "2r2rk1/pp1b1ppp/4pn2/q7/3P4/P1N2N2/1P2QPPP/R4RK1 b - - 3 15",
    "8/5pk1/6p1/3R4/5P2/6KP/r7/8 w - - 0 41",
    "8/8/4k3/8/8/4K3/4P3/8 w - - 0 60",
};

bool FontMissing(benchmark::State& state) {
  if (std::filesystem::exists(BenchFont)) return false;
  state.SkipWithError("font file missing: the measurement would draw no glyph");
  return true;
}

const std::string& NextPosition(std::size_t& next) { return Positions[next++ % Positions.size()]; }

const Fen& NextFen(std::size_t& next) {
  static const std::vector<Fen> parsed = [] {
    std::vector<Fen> fens;
    for (const std::string& position : Positions) fens.push_back(std::get<Fen>(ParseFen(position)));
    return fens;
  }();
  return parsed[next++ % parsed.size()];
}

DiagramOptions BenchOptions() {
  DiagramOptions options;
  options.SquareSize = SquareSize;
  options.Ink = ColorFromRgb(TextColor);
  options.Background = ColorFromRgb(BackColor);
  return options;
}

std::shared_ptr<const Font> BenchTypeface() { return Font::Load(BenchFont); }

// What velmora2 does for each diagram, but the file: Create, Draw, the PNG.
void BM_DiagramTVelmoraZlib(benchmark::State& state) {
  if (FontMissing(state)) return;
  std::size_t next = 0;
  for (auto _ : state) {
    TVelmora diagram(NextPosition(next), BenchFont, SquareSize, "", BackColor, TextColor);
    diagram.Draw();
    benchmark::DoNotOptimize(diagram.EncodePng());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiagramTVelmoraZlib)->Unit(benchmark::kMicrosecond);

// TVelmora's steps with the coverage cache off: each glyph rasterised where
// it is drawn, as velmora2 drew before the cache.
void BM_DiagramInPlaceZlib(benchmark::State& state) {
  if (FontMissing(state)) return;
  std::size_t next = 0;
  constexpr int side = GridCells * SquareSize;
  for (auto _ : state) {
    std::vector<std::uint8_t> buffer(BytesPerPixel * side * side);
    DrawingObject drawing;
    drawing.coverageCache(false);
    drawing.attach(buffer.data(), side, side, static_cast<int>(BytesPerPixel) * side);
    drawing.clearAll(agg::rgba8(0xE0, 0xE2, 0xE4, 0xFF));
    drawing.noLine();
    const auto font = BenchTypeface();
    SetUpDiagramText(drawing, font.get(), SquareSize, agg::rgba8(0x62, 0x57, 0x50, 0xFF));
    DrawGlyphCells(drawing, ReadFenLeniently(NextPosition(next)).Placement, SquareSize);
    PngWriter writer(PngFormat::Rgba, PngCompressor::Zlib);
    benchmark::DoNotOptimize(writer.Encode(BottomUpView(buffer.data(), side, side)).data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiagramInPlaceZlib)->Unit(benchmark::kMicrosecond);

// One renderer for all diagrams, as a batch worker keeps it.
void RenderDiagrams(benchmark::State& state, PngCompressor compressor) {
  if (FontMissing(state)) return;
  Renderer renderer(BenchTypeface(), BenchOptions());
  PngWriter writer(PngFormat::Rgba, compressor);
  std::size_t next = static_cast<std::size_t>(state.thread_index());
  std::size_t bytes = 0;
  for (auto _ : state) bytes += writer.Encode(renderer.Render(NextFen(next))).size();
  state.SetItemsProcessed(state.iterations());
  state.counters["png_bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_DiagramRendererZlib(benchmark::State& state) { RenderDiagrams(state, PngCompressor::Zlib); }
BENCHMARK(BM_DiagramRendererZlib)->Unit(benchmark::kMicrosecond);

void BM_DiagramRendererLibdeflate(benchmark::State& state) {
  RenderDiagrams(state, PngCompressor::Libdeflate);
}
BENCHMARK(BM_DiagramRendererLibdeflate)->Unit(benchmark::kMicrosecond);
// Each thread its own renderer: the rate of 8 against 1 (real time, since
// the threads' CPU time adds up).
BENCHMARK(BM_DiagramRendererLibdeflate)
    ->Name("BM_DiagramRendererThreads")
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Drawing alone: the renderer's cached glyphs against TVelmora's Draw.
void BM_DrawTVelmora(benchmark::State& state) {
  if (FontMissing(state)) return;
  std::size_t next = 0;
  for (auto _ : state) {
    TVelmora diagram(NextPosition(next), BenchFont, SquareSize, "", BackColor, TextColor);
    diagram.Draw();
    benchmark::DoNotOptimize(diagram.Buffer());
  }
}
BENCHMARK(BM_DrawTVelmora)->Unit(benchmark::kMicrosecond);

void BM_DrawRenderer(benchmark::State& state) {
  if (FontMissing(state)) return;
  Renderer renderer(BenchTypeface(), BenchOptions());
  std::size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(NextFen(next)).Data);
}
BENCHMARK(BM_DrawRenderer)->Unit(benchmark::kMicrosecond);

// The compression alone, of the rows of the middlegame position.
void Compress(benchmark::State& state, PngCompressor compressor) {
  if (FontMissing(state)) return;
  TVelmora diagram(Positions[2], BenchFont, SquareSize, "", BackColor, TextColor);
  diagram.Draw();
  const std::int32_t side = diagram.Width();
  std::vector<std::uint8_t> rows;
  ConvertRows(BottomUpView(const_cast<std::uint8_t*>(diagram.Buffer()), side, side), rows);
  std::vector<std::uint8_t> stream;
  for (auto _ : state) {
    stream.clear();
    AppendZlibStream(stream, rows.data(), rows.size(), compressor);
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["stream_bytes"] = static_cast<double>(stream.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}

void BM_CompressZlib(benchmark::State& state) { Compress(state, PngCompressor::Zlib); }
BENCHMARK(BM_CompressZlib)->Unit(benchmark::kMicrosecond);

void BM_CompressLibdeflate(benchmark::State& state) { Compress(state, PngCompressor::Libdeflate); }
BENCHMARK(BM_CompressLibdeflate)->Unit(benchmark::kMicrosecond);

// A million cells right of the picture cost their layout, not their glyphs.
void DrawPlacement(benchmark::State& state, const std::string& placement) {
  if (FontMissing(state)) return;
  TVelmora diagram(placement, BenchFont, SquareSize, "", BackColor, TextColor);
  for (auto _ : state) {
    diagram.Draw();
    benchmark::DoNotOptimize(diagram.Buffer());
  }
}
BENCHMARK_CAPTURE(DrawPlacement, 131000_eights, std::string(131000, '8'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawPlacement, two_eights, std::string("88"))->Unit(benchmark::kMillisecond);

double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The heap a renderer holds after a diagram and its file: rows, glyph
// caches, FreeType's face.
void BM_RendererHeap(benchmark::State& state) {
  if (FontMissing(state)) return;
  double held = 0;
  for (auto _ : state) {
    const double before = HeapBytes();
    auto renderer = std::make_unique<Renderer>(BenchTypeface(), BenchOptions());
    auto writer = std::make_unique<PngWriter>();
    std::size_t next = 0;
    for (std::size_t i = 0; i < Positions.size(); ++i)
      writer->Encode(renderer->Render(NextFen(next)));
    held = HeapBytes() - before;
  }
  state.counters["renderer_heap_MB"] = held / 1e6;
}
BENCHMARK(BM_RendererHeap)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
