/*
 * Turns pixels into GIF files held in memory, as a single still picture or as an animation added
 * frame by frame. Both ways reduce the pixels to colour keys against a matte, index an area of
 * those keys into a palette and hand the indices to a GifStream. The animation runs one frame
 * behind its caller: how a frame is disposed of depends on the frame after it, so adding a frame
 * writes the one before and Finish writes the last. The buffers live in the State structs and are
 * used again from call to call.
 */
#include "velmora/gif_writer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/out_of_memory.h"
#include "gif/gif_palette.h"
#include "gif/gif_stream.h"
#include "velmora/error.h"

namespace velmora {

namespace {

constexpr std::int32_t MaxGifSide = 0xFFFF;

std::string SizeText(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void CheckGifSize(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1 || width > MaxGifSide || height > MaxGifSide) {
    throw VelmoraError(ErrorKind::Range,
                       "a GIF is at most 65535 x 65535 pixels, not " + SizeText(width, height));
  }
}

// GIF's hundredths of a second, rounded to the nearest.
std::uint16_t Hundredths(std::uint32_t milliseconds) {
  // Dividing by 5, adding 1 and halving rounds halves up in whole numbers: 14 ms gives (2 + 1) / 2
  // = 1, and 15 ms gives (3 + 1) / 2 = 2. Below 5 ms the result is 0.
  return static_cast<std::uint16_t>((std::min(milliseconds, MaxGifDelay) / 5 + 1) / 2);
}

// The bounding box of the pixels that some colour covers in before and
// nothing in after; nothing when there are none.
std::optional<PixelArea> Uncovered(const std::vector<ColourKey>& before,
                                   const std::vector<ColourKey>& after, std::int32_t width) {
  std::optional<PixelArea> area;
  // Both vectors hold one key per pixel, row by row, for the same picture size, so one index
  // serves both. With a width of 10, index 23 is column 3, row 2.
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != TransparentKey || before[i] == TransparentKey) continue;
    const PixelArea pixel{static_cast<std::int32_t>(i % width),
                          static_cast<std::int32_t>(i / width), 1, 1};
    area = area ? Union(*area, pixel) : pixel;
  }
  return area;
}

}  // namespace

// Work buffers kept between calls to Encode, and the finished file that Encode returns by
// reference.
struct GifWriter::State {
  Color Matte;
  std::vector<ColourKey> Keys;
  IndexedArea Indexed;
  std::vector<std::uint8_t> File;
};

GifWriter::GifWriter(Color matte)
    : state_(ReportingOutOfMemory([&] {
        return std::make_unique<State>(State{matte, {}, {}, {}});
      })) {}

GifWriter::~GifWriter() = default;

// The reference returned is to the State's own File, so the next Encode replaces its contents.
// File is assigned in the last step, so a failure on the way leaves the previous file in place.
const std::vector<std::uint8_t>& GifWriter::Encode(const PixelView& pixels) {
  CheckGifSize(pixels.Width, pixels.Height);
  State& state = *state_;
  ReportingOutOfMemory([&] {
    KeysOfPixels(pixels, state.Matte, state.Keys);
    const PixelArea whole{0, 0, pixels.Width, pixels.Height};
    IndexArea(state.Keys, pixels.Width, whole, state.Indexed);
    GifStream stream(pixels.Width, pixels.Height, state.Indexed.Palette);
    // An opaque still needs no graphics control; a transparent entry can be named nowhere else.
    if (state.Indexed.Transparent) stream.Control({0, state.Indexed.Transparent, {}});
    stream.Image(whole, {}, state.Indexed.Indices);
    state.File = stream.Finish();
  });
  return state.File;
}

struct GifAnimation::State {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint32_t Plays = 0;
  Color Matte;
  // Optional because the stream needs its global palette when it is made, and that palette comes
  // from the first frame.
  std::optional<GifStream> Stream;  // from the first frame written
  IndexedArea Global;               // the first frame's palette
  // The frame added last, written once the next one tells its disposal.
  std::vector<ColourKey> Pending;
  // The part of Pending that will be drawn; it can still grow until the frame is written.
  PixelArea PendingArea;
  std::uint16_t PendingDelay = 0;
  bool HasPending = false;
  // AddFrame fills this with the new frame's keys, and Add then swaps it with Pending.
  std::vector<ColourKey> Next;
  IndexedArea Local;
  bool Finished = false;

  // Writes the pending frame in one of three ways: the first one opens the stream and makes its
  // palette the global table, a later one uses that table if it can, and otherwise it brings a
  // table of its own.
  void Write(GifDisposal disposal) {
    if (!Stream) {
      IndexArea(Pending, Width, PendingArea, Global);
      Stream.emplace(Width, Height, Global.Palette);
      Stream->Loop(Plays);
      Stream->Control({PendingDelay, Global.Transparent, disposal});
      Stream->Image(PendingArea, {}, Global.Indices);
      return;
    }
    // On success Local holds just the indices here, and the transparent entry has to be the global
    // palette's.
    if (IndexAreaBy(Pending, Width, PendingArea, Global, Local.Indices)) {
      Stream->Control({PendingDelay, Global.Transparent, disposal});
      Stream->Image(PendingArea, {}, Local.Indices);
      return;
    }
    IndexArea(Pending, Width, PendingArea, Local);
    Stream->Control({PendingDelay, Local.Transparent, disposal});
    Stream->Image(PendingArea, Local.Palette, Local.Indices);
  }

  void Add(std::uint16_t delay) {
    if (!HasPending) {
      PendingArea = {0, 0, Width, Height};
    } else {
      const std::optional<PixelArea> changed = ChangedKeys(Pending, Next, Width);
      const std::optional<PixelArea> uncovered = Uncovered(Pending, Next, Width);
      // A frame equal to the one before is still written, as a single pixel, so that its delay
      // counts.
      PixelArea area = changed.value_or(PixelArea{0, 0, 1, 1});
      if (uncovered) {
        // The frame shown is cleared after it, over the area it covers, so
        // the next one draws that area again whole.
        PendingArea = Union(PendingArea, *uncovered);
        area = changed ? Union(*changed, PendingArea) : PendingArea;
      }
      // Write reads Pending, PendingArea and PendingDelay, so it has to run before they are
      // replaced below.
      Write(uncovered ? GifDisposal::Clear : GifDisposal::Keep);
      PendingArea = area;
    }
    Pending.swap(Next);
    PendingDelay = delay;
    HasPending = true;
  }
};

GifAnimation::GifAnimation(std::int32_t width, std::int32_t height, std::uint32_t plays,
                           Color matte) {
  CheckGifSize(width, height);
  state_ = ReportingOutOfMemory([&] {
    auto state = std::make_unique<State>();
    state->Width = width;
    state->Height = height;
    state->Plays = plays;
    state->Matte = matte;
    return state;
  });
}

GifAnimation::~GifAnimation() = default;

void GifAnimation::AddFrame(const PixelView& pixels, std::uint32_t delay) {
  State& state = *state_;
  // Frames are compared pixel by pixel at equal indices, so they must share one size.
  if (pixels.Width != state.Width || pixels.Height != state.Height) {
    throw VelmoraError(ErrorKind::Range, "the frame is " + SizeText(pixels.Width, pixels.Height) +
                                             " pixels, not " + SizeText(state.Width, state.Height));
  }
  ReportingOutOfMemory([&] {
    KeysOfPixels(pixels, state.Matte, state.Next);
    state.Add(Hundredths(delay));
  });
}

// Lags a frame behind: after the first AddFrame it is still 0, and the second AddFrame brings in
// the first frame's bytes.
std::size_t GifAnimation::EncodedBytes() const {
  return state_->Stream ? state_->Stream->Bytes() : 0;
}

std::vector<std::uint8_t> GifAnimation::Finish() {
  State& state = *state_;
  // A second Finish is refused in the same way as one without frames.
  if (!state.HasPending || state.Finished) {
    throw VelmoraError(ErrorKind::Range, "an animation needs at least one frame");
  }
  return ReportingOutOfMemory([&] {
    // No frame follows to uncover anything, so the last one stays.
    state.Write(GifDisposal::Keep);
    state.Finished = true;
    return state.Stream->Finish();
  });
}

}  // namespace velmora
