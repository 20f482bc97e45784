// The floor of the batch benchmark: the least a program must do for each
// diagram of a list, without drawing or compressing anything. For each line
// it composes the picture's palette indices from pre-made tiles (one memcpy
// a tile row; the placement picks the tiles) and writes a new file of the
// given size, as large as the batch's mean file, into the directory.
//
// Usage: velmora_batch_floor POSITIONS SQUARE_SIZE FILE_BYTES DIRECTORY
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: velmora_batch_floor POSITIONS SQUARE_SIZE FILE_BYTES DIRECTORY\n");
    return 2;
  }
  const auto size = static_cast<std::size_t>(std::atoi(argv[2]));
  const auto fileBytes = static_cast<std::size_t>(std::atol(argv[3]));
  const std::string directory = argv[4];
  std::vector<unsigned char> tiles(Tiles * size * size);
  for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<unsigned char>(i * 7);
  const std::size_t scanline = 1 + Cells * size;
  std::vector<unsigned char> image(scanline * Cells * size);
  std::vector<std::size_t> cells(Cells * Cells);
  std::ifstream input(argv[1]);
  std::string line;
  for (int number = 1; std::getline(input, line); ++number) {
    PickTiles(line, cells);
    for (std::size_t y = 0; y < Cells * size; ++y) {
      unsigned char* row = image.data() + y * scanline;
      row[0] = 0;
      for (std::size_t c = 0; c < Cells; ++c) {
        const std::size_t tile = cells[y / size * Cells + c];
        std::memcpy(row + 1 + c * size, tiles.data() + (tile * size + y % size) * size, size);
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "/%06d.png", number);
    const int fd =
        ::open((directory + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, image.data(), std::min(fileBytes, image.size())) < 0 ||
        ::close(fd) != 0) {
      std::perror(name);
      return 1;
    }
  }
  return 0;
}
