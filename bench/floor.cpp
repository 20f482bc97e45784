// The floor of the whole-program benchmark: the least any PNG writer must do
// for a diagram at a given size. It reads the filtered rows of a rendered
// picture (each row the filter byte 0 and 4 bytes per pixel; 922,080 bytes at
// 48 px per square), deflates them into one zlib stream at level 6, as the
// picture's image data is written, and writes the stream to a file.
//
// Usage: velmora_floor ROWS_FILE OUTPUT_FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int CompressionLevel = 6;

using Bytes = std::unique_ptr<Bytef[]>;

bool ReadWhole(const char* path, Bytes& bytes, std::size_t& count) {
  const int fd = ::open(path, O_RDONLY);
  struct stat status;
  if (fd < 0 || ::fstat(fd, &status) != 0) return false;
  count = static_cast<std::size_t>(status.st_size);
  bytes.reset(new Bytef[count]);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, bytes.get() + done, count - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return ::close(fd) == 0 && done == count;
}

bool WriteWhole(const char* path, const Bytef* bytes, std::size_t count) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd, bytes + done, count - done);
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return ::close(fd) == 0 && done == count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ROWS_FILE OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  Bytes rows;
  std::size_t rowBytes = 0;
  if (!ReadWhole(argv[1], rows, rowBytes)) {
    std::perror(argv[1]);
    return 1;
  }
  uLongf streamSize = compressBound(rowBytes);
  const Bytes stream(new Bytef[streamSize]);
  if (compress2(stream.get(), &streamSize, rows.get(), rowBytes, CompressionLevel) != Z_OK) {
    std::fprintf(stderr, "%s: compression failed\n", argv[0]);
    return 1;
  }
  if (!WriteWhole(argv[2], stream.get(), streamSize)) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
