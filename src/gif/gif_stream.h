// A GIF file written into memory by giflib (EGifOpen with an output
// callback): the logical screen, the loop extension, frames of palette
// indices with their graphics control, and the trailer. giflib does the LZW
// coding and the block layout; this holds its handle and the bytes.
//
// Raises the out-of-memory error "Out of memory" when giflib or the bytes
// cannot have memory, and the write error "the GIF encoder failed: <giflib's
// reason>" for any other failure of giflib. One thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gif/gif_palette.h"

struct GifFileType;  // giflib's

namespace velmora {

// What a frame's area turns into once it has been shown (GIF's disposal).
enum class GifDisposal { Keep, Clear };

// A frame's graphics control: how long it shows, its transparent entry,
// what happens to its area afterwards.
struct GifControl {
  std::uint16_t Delay = 0;  // hundredths of a second
  std::optional<std::uint8_t> Transparent;
  GifDisposal Disposal = GifDisposal::Keep;
};

class GifStream {
 public:
  // A screen of width x height pixels (1 to 65535 each), the given palette
  // its global colour table (none when empty).
  GifStream(std::int32_t width, std::int32_t height, const std::vector<Color>& global);
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;
  ~GifStream();

  // The NETSCAPE2.0 application extension: the animation shown plays times
  // (0: for ever; 1 writes nothing, one play being GIF's default).
  void Loop(std::uint32_t plays);

  void Control(const GifControl& control);

  // One frame: the area's indices (top row first), with local as its colour
  // table, or the global one when local is empty. indices is overwritten.
  void Image(const PixelArea& area, const std::vector<Color>& local,
             std::vector<std::uint8_t>& indices);

  // The bytes written so far.
  std::size_t Bytes() const { return bytes_.size(); }

  // The whole file, the trailer written; the stream takes no more.
  std::vector<std::uint8_t> Finish();

 private:
  static int Append(GifFileType* gif, const std::uint8_t* bytes, int count);
  void Check(int result) const;

  GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  bool outOfMemory_ = false;
};

}  // namespace velmora
