#include "velmora2/png_export.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/png_reader.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

Bytes ReadBytes(const std::string& path) {
  const std::string content = ReadFile(path);
  return Bytes(content.begin(), content.end());
}

// A buffer whose bytes differ from their neighbours in row, column and
// channel, so that any misplaced sample shows.
Bytes HashedBuffer(std::int32_t squareSize) {
  const std::size_t width = 10 * static_cast<std::size_t>(squareSize);
  Bytes buffer(4 * width * width);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const std::uint32_t hash = static_cast<std::uint32_t>(i + 1) * 2654435761u;
    buffer[i] = static_cast<std::uint8_t>(hash >> 24);
  }
  return buffer;
}

// A PNG file of three chunks, each with its CRC, ending in IEND.
bool IsWholePicture(const Bytes& file) {
  const PngFile png = ReadPng(file);
  return png.SignatureMatches && !png.Truncated && png.Chunks.size() == 3 &&
         png.Chunks.back().Type == "IEND" &&
         std::all_of(png.Chunks.begin(), png.Chunks.end(),
                     [](const PngChunk& chunk) { return chunk.CrcMatches; });
}

// A buffer of noise, which deflate cannot shrink: its PNG file is as large
// as the buffer, and compressing it is slow.
Bytes NoisyBuffer(std::int32_t squareSize) {
  Bytes buffer = HashedBuffer(squareSize);
  std::uint64_t state = 1;
  for (std::uint8_t& byte : buffer) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    byte = static_cast<std::uint8_t>(state >> 56);
  }
  return buffer;
}

// A picture of squareSize with its buffer.
struct Picture {
  explicit Picture(std::int32_t squareSize, Bytes (*fill)(std::int32_t) = HashedBuffer)
      : Side(10 * squareSize), Buffer(fill(squareSize)) {}
  void WriteTo(const std::string& path) const { WritePng(path, Buffer.data(), Side, Side); }

  std::int64_t Side;
  Bytes Buffer;
};

Bytes BigEndian(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

struct PictureCase {
  std::int32_t SquareSize;
  std::size_t InflatedSize;
};

void PrintTo(const PictureCase& picture, std::ostream* out) {
  *out << "square size " << picture.SquareSize;
}

class PngPicture : public ::testing::TestWithParam<PictureCase> {
 protected:
  Bytes WriteAndRead() {
    WritePng(path_, buffer_.data(), width_, width_);
    return ReadBytes(path_);
  }

  const std::uint32_t width_ = 10 * static_cast<std::uint32_t>(GetParam().SquareSize);
  const Bytes buffer_ = HashedBuffer(GetParam().SquareSize);

 private:
  TempDir dir_;
  const std::string path_ = dir_ / "picture.png";
};

TEST_P(PngPicture, FileHasTheExactLayout) {
  const Bytes file = WriteAndRead();
  ASSERT_GE(file.size(), 57u);
  const std::size_t n = BigEndian32(file, 33);
  EXPECT_EQ(file.size(), 57 + n);

  EXPECT_EQ(Slice(file, 0, 8), (Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}));
  EXPECT_EQ(Slice(file, 8, 4), BigEndian(13));
  EXPECT_EQ(Slice(file, 12, 4), (Bytes{'I', 'H', 'D', 'R'}));
  EXPECT_EQ(Slice(file, 16, 4), BigEndian(width_));
  EXPECT_EQ(Slice(file, 20, 4), BigEndian(width_));
  EXPECT_EQ(Slice(file, 24, 5), (Bytes{8, 6, 0, 0, 0}));
  EXPECT_EQ(Slice(file, 37, 4), (Bytes{'I', 'D', 'A', 'T'}));
  EXPECT_EQ(Slice(file, 41, 2), (Bytes{0x78, 0x9C}));
  EXPECT_EQ(Slice(file, 45 + n, 12),
            (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

  const PngFile png = ReadPng(file);
  EXPECT_TRUE(png.SignatureMatches);
  EXPECT_FALSE(png.Truncated);
  ASSERT_EQ(png.Chunks.size(), 3u);
  const std::vector<std::string> types = {"IHDR", "IDAT", "IEND"};
  const std::vector<std::size_t> offsets = {8, 33, 45 + n};
  for (std::size_t i = 0; i < png.Chunks.size(); ++i) {
    EXPECT_EQ(png.Chunks[i].Type, types[i]);
    EXPECT_EQ(png.Chunks[i].Offset, offsets[i]);
    EXPECT_TRUE(png.Chunks[i].CrcMatches) << types[i];
  }
}

TEST_P(PngPicture, ImageDataIsTheBufferTopRowFirstInRgbaOrder) {
  const PngFile png = ReadPng(WriteAndRead());
  ASSERT_EQ(png.Chunks.size(), 3u);
  const Inflated image = Inflate(png.Chunks[1].Data);
  EXPECT_TRUE(image.Complete);
  ASSERT_EQ(image.Data.size(), GetParam().InflatedSize);

  const std::size_t rowBytes = 4 * std::size_t{width_};
  const std::size_t bufferChannel[4] = {2, 1, 0, 3};  // R, G, B, A
  std::size_t mismatches = 0;
  for (std::size_t y = 0; y < width_; ++y) {
    const std::uint8_t* scanline = image.Data.data() + y * (1 + rowBytes);
    const std::uint8_t* bufferRow = buffer_.data() + (width_ - 1 - y) * rowBytes;
    EXPECT_EQ(scanline[0], 0) << "filter type of row " << y;
    for (std::size_t x = 0; x < width_; ++x) {
      for (std::size_t k = 0; k < 4; ++k) {
        mismatches += scanline[1 + 4 * x + k] != bufferRow[4 * x + bufferChannel[k]];
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// velmora2's bytes: the stream is the one zlib's own compress2 makes of the
// image data at level 6, header and Adler-32 included.
TEST_P(PngPicture, ImageDataIsZlibsOwnStream) {
  const PngFile png = ReadPng(WriteAndRead());
  ASSERT_EQ(png.Chunks.size(), 3u);
  const Inflated image = Inflate(png.Chunks[1].Data);
  ASSERT_TRUE(image.Complete);
  Bytes expected(compressBound(image.Data.size()));
  uLongf length = expected.size();
  ASSERT_EQ(compress2(expected.data(), &length, image.Data.data(), image.Data.size(), 6), Z_OK);
  expected.resize(length);
  EXPECT_EQ(png.Chunks[1].Data, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngPicture,
                         ::testing::Values(PictureCase{1, 410}, PictureCase{3, 3630},
                                           PictureCase{48, 922080}),
                         [](const ::testing::TestParamInfo<PictureCase>& picture) {
                           return "SquareSize" + std::to_string(picture.param.SquareSize);
                         });

// A picture that is not square: rows are width pixels long, there are height
// of them, and the top row is the buffer's last.
TEST(WritePng, TakesTheWidthAndHeightOfAnyPicture) {
  const TempDir dir;
  const Bytes buffer = HashedBuffer(1);  // 400 bytes: 5 x 20 pixels
  WritePng(dir / "out.png", buffer.data(), 5, 20);
  const PngFile png = ReadPng(ReadBytes(dir / "out.png"));
  ASSERT_EQ(png.Chunks.size(), 3u);
  EXPECT_EQ(BigEndian32(png.Chunks[0].Data, 0), 5u);
  EXPECT_EQ(BigEndian32(png.Chunks[0].Data, 4), 20u);
  const Inflated rows = Inflate(png.Chunks[1].Data);
  ASSERT_EQ(rows.Data.size(), 20u * 21u);
  const std::size_t lastRow = 19 * 20;
  EXPECT_EQ(Slice(rows.Data, 0, 5), (Bytes{0, buffer[lastRow + 2], buffer[lastRow + 1],
                                           buffer[lastRow], buffer[lastRow + 3]}));
}

// A writer killed at any moment, during the seconds of compressing or while
// writing, leaves the old picture or a whole new one, never a short one.
TEST(WritePng, AKilledWriterLeavesTheOldPictureOrAWholeNewOne) {
  const TempDir dir;
  const std::string path = dir / "old.png";
  Picture(1).WriteTo(path);
  const Bytes old = ReadBytes(path);
  const Picture large(200, NoisyBuffer);  // 2000 x 2000 pixels: about a second
  for (const int delay : {0, 40, 150, 400}) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::close(ready[0]);
      const bool told = ::write(ready[1], "w", 1) == 1;
      large.WriteTo(path);
      std::_Exit(told ? 0 : 1);
    }
    ::close(ready[1]);
    char started = 0;
    ASSERT_EQ(::read(ready[0], &started, 1), 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delay) * 1000);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const Bytes now = ReadBytes(path);
    EXPECT_TRUE(now == old || IsWholePicture(now))
        << "killed after " << delay << " ms: " << now.size() << " bytes";
  }
}

// Repeated saves of two pictures while another process reads the file as
// fast as it can: every read finds one of them whole.
TEST(WritePng, AReaderPollingTheFileAlwaysFindsAWholePicture) {
  const TempDir dir;
  const std::string path = dir / "polled.png";
  const Picture first(20);
  const Picture second(30);
  first.WriteTo(path);
  const pid_t writer = ::fork();
  if (writer == 0) {
    const std::string error = RaisedErrorText([&] {
      for (int i = 0; i < 40; ++i) (i % 2 == 0 ? second : first).WriteTo(path);
    });
    std::_Exit(error == "no error" ? 0 : 1);
  }
  int reads = 0;
  int broken = 0;
  std::size_t brokenSize = 0;
  int status = 0;
  while (::waitpid(writer, &status, WNOHANG) == 0) {
    const Bytes now = ReadBytes(path);
    ++reads;
    if (!IsWholePicture(now)) {
      ++broken;
      brokenSize = now.size();
    }
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
  EXPECT_GT(reads, 0);
  EXPECT_EQ(broken, 0) << "of " << reads << " reads, the last a file of " << brokenSize << " bytes";
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"polled.png"});
}

// A file system with no room for the new picture: the write fails, the old
// picture stays, and no temporary file is left.
TEST(WritePng, AFullFileSystemKeepsTheOldPicture) {
  if (!RunningAsRoot()) GTEST_SKIP() << "mounting a small file system needs root";
  const TempDir dir;
  const std::string small = dir / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=128k") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  }
  struct Unmount {
    ~Unmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    std::string Path;
  } unmount{small};
  const std::string path = small + "/old.png";
  Picture(1).WriteTo(path);
  const Bytes old = ReadBytes(path);
  const Picture large(30, NoisyBuffer);  // about 360 KB
  EXPECT_VELMORA_ERROR(large.WriteTo(path), ErrorKind::Write, "Stream write error");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Names(small), std::vector<std::string>{"old.png"});
}

}  // namespace
}  // namespace velmora::testing
