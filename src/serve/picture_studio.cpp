#include "serve/picture_studio.h"

#include <cstring>

#include "diagram/glyph_grid.h"
#include "diagram/pixel_buffer.h"
#include "serve/animated_png.h"
#include "velmora/render_command.h"

namespace velmora {

BoardRenderer& PictureStudio::RendererFor(const BoardLook& look) {
  for (auto kept = renderers_.begin(); kept != renderers_.end(); ++kept) {
    if (kept->first == look.Key) {
      renderers_.splice(renderers_.begin(), renderers_, kept);
      return *renderers_.front().second;
    }
  }
  if (renderers_.size() >= KeptRenderers) renderers_.pop_back();
  renderers_.emplace_front(look.Key, std::make_unique<BoardRenderer>(look.Style));
  return *renderers_.front().second;
}

const BoardPicture& PictureStudio::Draw(const std::string& fen, const BoardLook& look) {
  const SideToMove side = look.SideToMove ? FenSideToMove(fen).value_or(SideToMove::None)
                                          : SideToMove::None;
  return RendererFor(look).Render(FenWord(fen, 1), side);
}

std::vector<std::uint8_t> PictureStudio::Board(const BoardRequest& request) {
  return EncodePicture(Draw(request.Fen, request.Look), request.Look.Compact, encoder_);
}

std::vector<std::uint8_t> PictureStudio::Game(const GameRequest& request) {
  std::int32_t side = 0;
  std::vector<std::uint8_t> scanline;
  std::unique_ptr<AnimatedPngWriter> writer;
  for (const GameFrame& frame : request.Frames) {
    const BoardPicture& picture = Draw(frame.Fen, request.Look);
    if (!writer) {
      side = picture.Width;
      writer = std::make_unique<AnimatedPngWriter>(
          side, side, static_cast<std::uint32_t>(request.Frames.size()), deflater_);
      scanline.resize(ScanlineSize(side));
      rgba_.resize(BytesPerPixel * static_cast<std::size_t>(side) * side);
    }
    const std::size_t rowBytes = BytesPerPixel * static_cast<std::size_t>(side);
    for (std::int32_t y = 0; y < side; ++y) {
      ConvertScanline(picture.Pixels.get(), side, side, y, scanline.data());
      std::memcpy(rgba_.data() + y * rowBytes, scanline.data() + 1, rowBytes);
    }
    writer->AddFrame(rgba_.data(), frame.Delay);
  }
  return writer->Finish();
}

StudioPool::StudioPool(unsigned studios, unsigned queue) : queue_(queue), unmade_(studios) {}

StudioPool::Lease::~Lease() {
  if (studio_) pool_->Return(std::move(studio_));
}

std::optional<StudioPool::Lease> StudioPool::Acquire() {
  std::unique_lock lock(mutex_);
  if (free_.empty() && unmade_ == 0) {
    if (waiting_ >= queue_) return std::nullopt;
    ++waiting_;
    returned_.wait(lock, [this] { return !free_.empty(); });
    --waiting_;
  }
  std::unique_ptr<PictureStudio> studio;
  if (!free_.empty()) {
    studio = std::move(free_.back());
    free_.pop_back();
  } else {
    --unmade_;
    studio = std::make_unique<PictureStudio>();
  }
  ++drawing_;
  return Lease(*this, std::move(studio));
}

void StudioPool::Return(std::unique_ptr<PictureStudio> studio) {
  {
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(studio));
    --drawing_;
  }
  returned_.notify_one();
}

unsigned StudioPool::Drawing() const {
  const std::lock_guard lock(mutex_);
  return drawing_;
}

unsigned StudioPool::Waiting() const {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace velmora
