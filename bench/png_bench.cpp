// PNG export: SavePng of a rendered 480 x 480 diagram beside a bare zlib
// compress2 (level 6) of the same filtered scanlines, and the peak memory of
// drawing and writing a 10000 x 10000 diagram.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "png/png_image_data.h"
#include "settings/settings.h"
#include "velmora2/velmora.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr char MiddlegameFen[] =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";

// The rendered diagram of a middlegame position in the default font, with
// the default colours.
std::unique_ptr<velmora::TVelmora> RenderedDiagram(std::int32_t squareSize,
                                                   const std::string& path) {
  auto diagram = std::make_unique<velmora::TVelmora>(
      MiddlegameFen, std::string(VELMORA_SOURCE_DIR) + "/fonts/tolvendi/tolvfont.ttf", squareSize,
      path, velmora::DefaultBackground, velmora::DefaultText);
  diagram->Draw();
  return diagram;
}

std::string OutputPath(const std::string& directory, const char* name) {
  return directory + "/velmora-bench-" + std::to_string(::getpid()) + "-" + name + ".png";
}

constexpr std::int32_t BenchSquareSize = 48;

// Writes into directory: on tmpfs the time is the encoder's and the system
// calls'; on a disk file system the device's latency comes on top.
void BM_WritePng(benchmark::State& state, const std::string& directory) {
  const std::string path = OutputPath(directory, "write");
  const auto diagram = RenderedDiagram(BenchSquareSize, path);
  for (auto _ : state) {
    // Rewriting the same file would wait, on a disk file system, for the
    // write-back of the previous round before the file can be emptied.
    state.PauseTiming();
    ::unlink(path.c_str());
    state.ResumeTiming();
    diagram->SavePng();
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * diagram->BufferSize()));
}
BENCHMARK_CAPTURE(BM_WritePng, tmpfs, std::string("/dev/shm"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WritePng, disk, std::string("/tmp"))->Unit(benchmark::kMillisecond);

void BM_BareCompress2(benchmark::State& state) {
  const std::int64_t width = 10 * BenchSquareSize;
  const auto diagram = RenderedDiagram(BenchSquareSize, "");
  const auto side = static_cast<std::int32_t>(width);
  Bytes rows;
  velmora::ConvertRows(
      velmora::BottomUpView(const_cast<std::uint8_t*>(diagram->Buffer()), side, side), rows);
  Bytes stream(compressBound(rows.size()));
  uLongf streamSize = 0;
  for (auto _ : state) {
    streamSize = stream.size();
    compress2(stream.data(), &streamSize, rows.data(), rows.size(), 6);
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["stream_bytes"] = static_cast<double>(streamSize);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * diagram->BufferSize()));
}
BENCHMARK(BM_BareCompress2)->Unit(benchmark::kMillisecond);

double PeakResidentBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024;
}

// A diagram of 10000 x 10000 pixels drawn and written; the counters give the
// process's peak resident size against the 400 MB pixel buffer.
void BM_WritePngPeakMemory(benchmark::State& state) {
  constexpr std::int32_t squareSize = 1000;
  const std::string path = OutputPath("/tmp", "large");
  for (auto _ : state) RenderedDiagram(squareSize, path)->SavePng();
  ::unlink(path.c_str());
  const double peak = PeakResidentBytes();
  const double buffer = 400.0 * squareSize * squareSize;
  state.counters["buffer_MB"] = buffer / 1e6;
  state.counters["peak_rss_MB"] = peak / 1e6;
  state.counters["peak_over_buffer"] = peak / buffer;
}
BENCHMARK(BM_WritePngPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
