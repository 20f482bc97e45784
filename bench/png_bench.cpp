// PNG export: WritePng of a diagram-like 480 x 480 picture beside a bare zlib
// compress2 (level 6) of the same filtered scanlines, and the peak memory of
// writing a 10000 x 10000 picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/png_export.h"
#include "diagram/png_image_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Background[4] = {0xE4, 0xE2, 0xE0, 0xFF};  // BGRA
constexpr std::uint8_t Ink[4] = {0x50, 0x57, 0x62, 0xFF};

double Coverage(double distanceInside) { return std::clamp(distanceInside + 0.5, 0.0, 1.0); }

double HatchInk(double u, double v, double s) {
  const double period = s / 6;
  const double phase = std::fmod(u + v, period) - period / 2;
  return Coverage(s / 24 - std::abs(phase) / std::sqrt(2.0));
}

// How much ink covers the pixel centred at (u, v) of a cell of side s in
// grid column c and row r: a rule along the frame's inner edge, hatching on
// the dark squares, and a disc on the ranks where the pieces start, filled
// for the dark side and outlined for the light one, with a clear margin
// around it.
double CellInk(double u, double v, double s, int c, int r) {
  if (c == 0 || c == 9 || r == 0 || r == 9) {
    const double toBoard = std::min({c == 0 ? s - u : s, c == 9 ? u : s, r == 0 ? s - v : s,
                                     r == 9 ? v : s});
    return Coverage(s / 16 - toBoard);
  }
  const double hatch = (c + r) % 2 == 0 ? HatchInk(u, v, s) : 0;
  if (r > 2 && r < 7) return hatch;
  const double toCentre = std::hypot(u - s / 2, v - s / 2);
  const double radius = 0.36 * s;
  const double stroke = s / 28;
  const double piece = r > 6 ? Coverage(radius - toCentre)
                             : Coverage(stroke - std::abs(toCentre - radius + stroke));
  return std::max(piece, hatch * Coverage(toCentre - radius - stroke));
}

// A stand-in for a rendered diagram until rendering is at hand: the pixel
// buffer (BGRA, bottom row first) of a 10 x 10 grid of glyph-like cells in
// ink over the background, with anti-aliased edges.
Bytes DiagramLikeBuffer(std::int32_t squareSize) {
  const std::size_t width = 10 * static_cast<std::size_t>(squareSize);
  const double s = squareSize;
  Bytes buffer(4 * width * width);
  std::uint8_t* pixel = buffer.data();
  for (std::size_t row = 0; row < width; ++row) {
    for (std::size_t x = 0; x < width; ++x, pixel += 4) {
      const double ink = CellInk(static_cast<double>(x % squareSize) + 0.5,
                                 static_cast<double>(row % squareSize) + 0.5, s,
                                 static_cast<int>(x / squareSize),
                                 static_cast<int>(row / squareSize));
      for (int k = 0; k < 4; ++k) {
        pixel[k] = static_cast<std::uint8_t>(std::lround(Background[k] + (Ink[k] - Background[k]) * ink));
      }
    }
  }
  return buffer;
}

std::string OutputPath(const std::string& directory, const char* name) {
  return directory + "/velmora-bench-" + std::to_string(::getpid()) + "-" + name + ".png";
}

constexpr std::int32_t BenchSquareSize = 48;

// Writes into directory: on tmpfs the time is the encoder's and the system
// calls'; on a disk file system the device's latency comes on top.
void BM_WritePng(benchmark::State& state, const std::string& directory) {
  const Bytes buffer = DiagramLikeBuffer(BenchSquareSize);
  const std::string path = OutputPath(directory, "write");
  for (auto _ : state) {
    // Rewriting the same file would wait, on a disk file system, for the
    // write-back of the previous round before the file can be emptied.
    state.PauseTiming();
    ::unlink(path.c_str());
    state.ResumeTiming();
    velmora::WritePng(path, buffer.data(), BenchSquareSize);
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK_CAPTURE(BM_WritePng, tmpfs, std::string("/dev/shm"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WritePng, disk, std::string("/tmp"))->Unit(benchmark::kMillisecond);

void BM_BareCompress2(benchmark::State& state) {
  const std::int64_t width = 10 * BenchSquareSize;
  const Bytes buffer = DiagramLikeBuffer(BenchSquareSize);
  const std::size_t scanline = velmora::ScanlineSize(width);
  Bytes rows(scanline * static_cast<std::size_t>(width));
  for (std::int64_t y = 0; y < width; ++y) {
    velmora::ConvertScanline(buffer.data(), width, y, rows.data() + static_cast<std::size_t>(y) * scanline);
  }
  Bytes stream(compressBound(rows.size()));
  uLongf streamSize = 0;
  for (auto _ : state) {
    streamSize = stream.size();
    compress2(stream.data(), &streamSize, rows.data(), rows.size(), 6);
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["stream_bytes"] = static_cast<double>(streamSize);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_BareCompress2)->Unit(benchmark::kMillisecond);

double PeakResidentBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024;
}

// One write of a 10000 x 10000 picture; the counters give the process's peak
// resident size against the 400 MB pixel buffer.
void BM_WritePngPeakMemory(benchmark::State& state) {
  constexpr std::int32_t squareSize = 1000;
  const Bytes buffer = DiagramLikeBuffer(squareSize);
  const std::string path = OutputPath("/tmp", "large");
  for (auto _ : state) velmora::WritePng(path, buffer.data(), squareSize);
  ::unlink(path.c_str());
  const double peak = PeakResidentBytes();
  state.counters["buffer_MB"] = static_cast<double>(buffer.size()) / 1e6;
  state.counters["peak_rss_MB"] = peak / 1e6;
  state.counters["peak_over_buffer"] = peak / static_cast<double>(buffer.size());
}
BENCHMARK(BM_WritePngPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
