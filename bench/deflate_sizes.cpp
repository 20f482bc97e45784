// The sizes a general deflate gives the pictures of a directory, for
// bench/batch.sh: for each PNG file it inflates the image data (zlib) and
// compresses it again with libdeflate at level 6 and at its highest, 12,
// timing each, for the first COUNT files by name (all unless given; level
// 12 takes some 60 ms a picture). Prints one line: "files bytes idat level6
// level12 us6 us12" (sums of the files' sizes, their IDAT data, the two
// levels' streams, and the microseconds a file each level took).
//
// Usage: velmora_deflate_sizes DIRECTORY [COUNT]
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The IDAT chunks' data of a PNG file, one after the other.
Bytes ImageData(const Bytes& file) {
  Bytes data;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = BigEndian32(file, at);
    if (at + 12 + length > file.size()) break;
    if (std::equal(file.begin() + static_cast<long>(at) + 4,
                   file.begin() + static_cast<long>(at) + 8, "IDAT")) {
      data.insert(data.end(), file.begin() + static_cast<long>(at) + 8,
                  file.begin() + static_cast<long>(at + 8 + length));
    }
    at += 12 + length;
  }
  return data;
}

// Compresses the rows at the level; the stream's size and the microseconds.
std::pair<std::size_t, double> Compressed(const Bytes& rows, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_zlib_compress_bound(compressor, rows.size()));
  const auto start = std::chrono::steady_clock::now();
  const std::size_t size =
      libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  libdeflate_free_compressor(compressor);
  return {size, took.count()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: velmora_deflate_sizes DIRECTORY [COUNT]\n");
    return 2;
  }
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".png") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  if (argc == 3) paths.resize(std::min(paths.size(), std::stoul(argv[2])));
  std::size_t files = 0, bytes = 0, idat = 0, six = 0, twelve = 0;
  double us6 = 0, us12 = 0;
  for (const std::filesystem::path& path : paths) {
    std::ifstream input(path, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    const Bytes stream = ImageData(file);
    // The rows of an indexed picture at 48 px are under 1 MB; RGBA ones 4 x.
    Bytes rows(8 << 20);
    uLongf length = rows.size();
    if (uncompress(rows.data(), &length, stream.data(), stream.size()) != Z_OK) {
      std::fprintf(stderr, "%s: the image data does not inflate\n", path.c_str());
      return 1;
    }
    rows.resize(length);
    const auto [size6, time6] = Compressed(rows, 6);
    const auto [size12, time12] = Compressed(rows, 12);
    ++files;
    bytes += file.size();
    idat += stream.size();
    six += size6;
    twelve += size12;
    us6 += time6;
    us12 += time12;
  }
  if (files == 0) return 1;
  const auto count = static_cast<double>(files);
  std::printf("%zu %zu %zu %zu %zu %.1f %.1f\n", files, bytes, idat, six, twelve, us6 / count,
              us12 / count);
  return 0;
}
