/*
 * Decodes a GIF held in memory with giflib and replays its images on one RGBA canvas, giving the
 * picture as it stands at each frame. DecodeGif has the whole file loaded through the Read
 * callback, then draws, copies and disposes image by image. The canvas carries over between
 * frames, so they have to be handled in file order. When opening or loading fails, Problem holds
 * giflib's text and there are no frames.
 */
#include "support/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace velmora::testing {

namespace {

// Refers to the caller's bytes without copying them, so they have to outlive the decoding.
struct Input {
  const Bytes& File;
  std::size_t Offset = 0;
};

int Read(GifFileType* gif, GifByteType* out, int count) {
  auto& input = *static_cast<Input*>(gif->UserData);
  // Cut to what is left: 10 asked for with 4 remaining gives 4, and giflib sees the short count.
  const std::size_t n = std::min<std::size_t>(count, input.File.size() - input.Offset);
  std::memcpy(out, input.File.data() + input.Offset, n);
  input.Offset += n;
  return static_cast<int>(n);
}

// The NETSCAPE2.0 block's repeat count, which giflib keeps with the first
// image's extensions.
void ReadLoop(const SavedImage& image, std::optional<int>& loop) {
  for (int i = 0; i < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = image.ExtensionBlocks[i];
    // The count sits in the block after the name, so a name that comes last is passed over.
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && i + 1 < image.ExtensionBlockCount) {
      const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
      // Low byte first, after one identifying byte: 44 and 1 give 44 + 256 = 300.
      loop = data.Bytes[1] | data.Bytes[2] << 8;
    }
  }
}

void Draw(const GifFileType& file, const SavedImage& image, const GifFrame& frame, Bytes& canvas) {
  // An image's own palette wins over the file's.
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file.SColorMap;
  for (int y = 0; y < frame.Height; ++y) {
    for (int x = 0; x < frame.Width; ++x) {
      const int index = image.RasterBits[y * frame.Width + x];
      // Skipping the pixel lets the earlier frames show through.
      if (index == frame.Transparent) continue;
      const GifColorType colour = map->Colors[index];
      std::uint8_t* pixel =
          canvas.data() +
          4 * (static_cast<std::size_t>(frame.Top + y) * file.SWidth + frame.Left + x);
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
      pixel[3] = 255;
    }
  }
}

void Clear(const GifFileType& file, const GifFrame& frame, Bytes& canvas) {
  for (int y = 0; y < frame.Height; ++y) {
    std::uint8_t* row =
        canvas.data() + 4 * (static_cast<std::size_t>(frame.Top + y) * file.SWidth + frame.Left);
    // Clears to transparent, alpha 0, not to the file's background colour.
    std::fill(row, row + 4 * frame.Width, 0);
  }
}

}  // namespace

DecodedGif DecodeGif(const Bytes& file) {
  DecodedGif decoded;
  Input input{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, Read, &error);
  if (gif == nullptr) {
    decoded.Problem = GifErrorString(error);
    return decoded;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    // Read before closing, which frees gif.
    decoded.Problem = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return decoded;
  }
  decoded.Width = gif->SWidth;
  decoded.Height = gif->SHeight;
  Bytes canvas(4 * static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GifFrame frame;
    frame.Left = image.ImageDesc.Left;
    frame.Top = image.ImageDesc.Top;
    frame.Width = image.ImageDesc.Width;
    frame.Height = image.ImageDesc.Height;
    GraphicsControlBlock control{};
    // Without a control block, the frame keeps its default disposal, delay and transparency.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.Disposal = control.DisposalMode;
      frame.Delay = control.DelayTime;
      frame.Transparent = control.TransparentColor;
    }
    frame.LocalPalette = image.ImageDesc.ColorMap != nullptr;
    const ColorMapObject* map = frame.LocalPalette ? image.ImageDesc.ColorMap : gif->SColorMap;
    frame.PaletteSize = map ? static_cast<std::size_t>(map->ColorCount) : 0;
    ReadLoop(image, decoded.Loop);
    Draw(*gif, image, frame, canvas);
    // Copied before the disposal, which prepares the canvas for the next frame and is not part of
    // this one.
    frame.Canvas = canvas;
    if (frame.Disposal == DISPOSE_BACKGROUND) Clear(*gif, frame, canvas);
    decoded.Frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

}  // namespace velmora::testing
