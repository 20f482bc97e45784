/*
 * Encodes a GIF with giflib into a byte vector held by the object. The constructor opens the
 * encoder and writes the screen header with the global palette; Loop, Control and Image add
 * blocks, and Finish closes the encoder and hands the bytes over, after which no block can be
 * written. giflib passes its output to Append, and Check turns failures into exceptions once a
 * call has returned. Loop belongs before the first Image, and Control directly before the Image it
 * applies to.
 */
#include "gif/gif_stream.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "base/messages.h"
#include "velmora/error.h"

namespace velmora {

namespace {

[[noreturn]] void RaiseOutOfMemory() {
  throw VelmoraError(ErrorKind::OutOfMemory, messages::OutOfMemory);
}

[[noreturn]] void RaiseGifError(int error) {
  if (error == E_GIF_ERR_NOT_ENOUGH_MEM) RaiseOutOfMemory();
  const char* reason = GifErrorString(error);
  throw VelmoraError(ErrorKind::Write,
                     std::string("the GIF encoder failed: ") + (reason ? reason : "unknown error"));
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// giflib's colour table of the palette, padded to the power of two it
// needs (at least 2 entries); none for an empty palette.
ColourMap MapOf(const std::vector<Color>& palette) {
  if (palette.empty()) return nullptr;
  // Doubling from 2, a palette of 5 colours gets a table of 8, its last three black.
  int size = 2;
  while (static_cast<std::size_t>(size) < palette.size()) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {palette[i].R, palette[i].G, palette[i].B};
  }
  ColourMap map(GifMakeMapObject(size, colours.data()));
  if (!map) RaiseOutOfMemory();
  return map;
}

constexpr int ColourResolution = 8;  // bits a primary in the palette

}  // namespace

GifStream::GifStream(std::int32_t width, std::int32_t height, const std::vector<Color>& global) {
  int error = 0;
  gif_ = EGifOpen(this, &GifStream::Append, &error);
  if (gif_ == nullptr) RaiseGifError(error);
  // The graphics control and application extensions are GIF89a's.
  EGifSetGifVersion(gif_, true);
  // giflib copies the table, so this one may be freed at the end of the scope.
  const ColourMap map = MapOf(global);
  Check(EGifPutScreenDesc(gif_, width, height, ColourResolution, 0, map.get()));
}

GifStream::~GifStream() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

int GifStream::Append(GifFileType* gif, const std::uint8_t* bytes, int count) {
  auto& stream = *static_cast<GifStream*>(gif->UserData);
  try {
    stream.bytes_.insert(stream.bytes_.end(), bytes, bytes + count);
  } catch (const std::bad_alloc&) {
    // An exception must not pass through giflib's C frames, so the flag carries the failure to
    // Check, and the count of 0 tells giflib the write failed.
    stream.outOfMemory_ = true;
    return 0;
  }
  return count;
}

void GifStream::Check(int result) const {
  // Tested first, so that a failed allocation in Append is not reported as a write error.
  if (outOfMemory_) RaiseOutOfMemory();
  if (result == GIF_ERROR) RaiseGifError(gif_->Error);
}

void GifStream::Loop(std::uint32_t plays) {
  if (plays == 1) return;
  // Repetitions after the first play, 0 for ever; GIF counts up to 65535.
  const std::uint32_t repeats = plays == 0 ? 0 : std::min<std::uint32_t>(plays - 1, 0xFFFF);
  static constexpr char Application[] = "NETSCAPE2.0";
  // The repeat count goes low byte first: 301 plays are 300 repeats, stored as 44 and 1.
  const std::array<std::uint8_t, 3> loop = {1, static_cast<std::uint8_t>(repeats),
                                            static_cast<std::uint8_t>(repeats >> 8)};
  Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
  // sizeof counts the terminating zero, which must not be written; 11 bytes remain.
  Check(EGifPutExtensionBlock(gif_, sizeof Application - 1, Application));
  Check(EGifPutExtensionBlock(gif_, loop.size(), loop.data()));
  Check(EGifPutExtensionTrailer(gif_));
}

void GifStream::Control(const GifControl& control) {
  GraphicsControlBlock block{};
  block.DisposalMode = control.Disposal == GifDisposal::Clear ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  block.UserInputFlag = false;
  // GIF counts delays in hundredths of a second.
  block.DelayTime = control.Delay;
  block.TransparentColor = control.Transparent ? *control.Transparent : NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  const auto length = static_cast<int>(EGifGCBToExtension(&block, extension.data()));
  Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension.data()));
}

void GifStream::Image(const PixelArea& area, const std::vector<Color>& local,
                      std::vector<std::uint8_t>& indices) {
  const ColourMap map = MapOf(local);
  if (!map && gif_->Image.ColorMap != nullptr) {
    // giflib 5.2 drops, without freeing, the last frame's local table when
    // a frame has none.
    GifFreeMapObject(gif_->Image.ColorMap);
    // Cleared so that giflib does not free the same table again on closing.
    gif_->Image.ColorMap = nullptr;
  }
  Check(EGifPutImageDesc(gif_, area.X, area.Y, area.Width, area.Height, false, map.get()));
  // giflib takes the whole area as one line of pixels, masking it in place.
  Check(EGifPutLine(gif_, indices.data(), static_cast<int>(indices.size())));
}

std::vector<std::uint8_t> GifStream::Finish() {
  int error = 0;
  const int result = EGifCloseFile(gif_, &error);
  // EGifCloseFile frees the encoder even when it fails, so the pointer is cleared before anything
  // throws, and the destructor does not close it twice. The error comes back in a local for the
  // same reason.
  gif_ = nullptr;
  if (outOfMemory_) RaiseOutOfMemory();
  if (result == GIF_ERROR) RaiseGifError(error);
  return std::move(bytes_);
}

}  // namespace velmora
