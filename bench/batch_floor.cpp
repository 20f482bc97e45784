// The floor of the batch benchmark: the least a program must do for each
// diagram of a list, without drawing or compressing anything. For each line
// it composes the picture's palette indices from pre-made tiles (one memcpy
// a tile row; the placement picks the tiles) and writes a new file of the
// given size, as large as the batch's mean file, into the directory the way
// the batch does (an unnamed file linked in under its name), on THREADS
// threads (1 unless given) taking the lines in turn: the write floor of one
// directory at that thread count. With "apart", each thread writes into a
// directory of its own under DIRECTORY instead: what the machine's file
// system takes when no two threads share a directory's lock.
//
// Usage: velmora_batch_floor POSITIONS SQUARE_SIZE FILE_BYTES DIRECTORY [THREADS [apart]]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t Cells = 10;
constexpr std::size_t Tiles = 64;

// The tile of each square: the placement's byte and the square's colour.
void PickTiles(const std::string& line, std::vector<std::size_t>& cells) {
  std::fill(cells.begin(), cells.end(), 0);
  std::size_t square = 0;
  for (const char c : line) {
    if (c == ' ' || square >= 64) break;
    if (c == '/') continue;
    if (c >= '1' && c <= '8') {
      square += static_cast<std::size_t>(c - '0');
      continue;
    }
    const std::size_t cell = (1 + square / 8) * Cells + 1 + square % 8;
    cells[cell] = (static_cast<unsigned char>(c) + square % 2) % Tiles;
    ++square;
  }
}

// Writes the bytes as a new file name in the directory: false on failure.
bool WriteNewFile(int directory, const char* name, const unsigned char* bytes, std::size_t size) {
  const int fd = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  const bool written = ::write(fd, bytes, size) == static_cast<ssize_t>(size) &&
                       ::linkat(AT_FDCWD, self, directory, name, AT_SYMLINK_FOLLOW) == 0;
  return ::close(fd) == 0 && written;
}

// The directory each thread writes into: the one given, or with apart a
// new one of each thread's own under it; nothing on failure.
std::vector<int> OpenDirectories(const char* path, int threads, bool apart) {
  std::vector<int> directories;
  for (int i = 0; i < (apart ? threads : 1); ++i) {
    const std::string own = apart ? std::string(path) + "/" + std::to_string(i) : path;
    if (apart && ::mkdir(own.c_str(), 0777) != 0) return {};
    const int directory = ::open(own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return {};
    directories.push_back(directory);
  }
  return directories;
}

}  // namespace

int main(int argc, char** argv) {
  const bool apart = argc == 7 && std::strcmp(argv[6], "apart") == 0;
  if (argc < 5 || argc > 7 || (argc == 7 && !apart)) {
    std::fprintf(stderr,
                 "usage: velmora_batch_floor POSITIONS SQUARE_SIZE FILE_BYTES DIRECTORY "
                 "[THREADS [apart]]\n");
    return 2;
  }
  const auto size = static_cast<std::size_t>(std::atoi(argv[2]));
  const auto fileBytes = static_cast<std::size_t>(std::atol(argv[3]));
  const int threads = argc >= 6 ? std::max(1, std::atoi(argv[5])) : 1;
  const std::vector<int> directories = OpenDirectories(argv[4], threads, apart);
  if (directories.empty()) {
    std::perror(argv[4]);
    return 1;
  }
  std::vector<unsigned char> tiles(Tiles * size * size);
  for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<unsigned char>(i * 7);
  std::vector<std::string> lines;
  std::ifstream input(argv[1]);
  for (std::string line; std::getline(input, line);) lines.push_back(line);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&](int directory) {
    const std::size_t scanline = 1 + Cells * size;
    std::vector<unsigned char> image(scanline * Cells * size);
    std::vector<std::size_t> cells(Cells * Cells);
    for (std::size_t at; (at = next++) < lines.size();) {
      PickTiles(lines[at], cells);
      for (std::size_t y = 0; y < Cells * size; ++y) {
        unsigned char* row = image.data() + y * scanline;
        row[0] = 0;
        for (std::size_t c = 0; c < Cells; ++c) {
          const std::size_t tile = cells[y / size * Cells + c];
          std::memcpy(row + 1 + c * size, tiles.data() + (tile * size + y % size) * size, size);
        }
      }
      char name[32];
      std::snprintf(name, sizeof name, "%06zu.png", at + 1);
      if (!WriteNewFile(directory, name, image.data(), std::min(fileBytes, image.size()))) {
        std::perror(name);
        failed = true;
        return;
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) workers.emplace_back(work, directories[apart ? i : 0]);
  for (std::thread& worker : workers) worker.join();
  return failed ? 1 : 0;
}
