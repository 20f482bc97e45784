#include "serve/picture_studio.h"

#include "png/pixel_buffer.h"
#include "serve/animated_png.h"

namespace velmora {

FontShelf LoadFonts(const std::vector<std::string>& files) {
  FontShelf fonts;
  for (const std::string& file : files) fonts.emplace(file, Font::Load(file));
  return fonts;
}

Renderer& PictureStudio::RendererFor(const BoardLook& look) {
  // A game's looks are PNG ones.
  return *DrawerFor(look).Raster();
}

DiagramDrawer& PictureStudio::DrawerFor(const BoardLook& look) {
  for (auto kept = drawers_.begin(); kept != drawers_.end(); ++kept) {
    if (kept->first == look.Key) {
      drawers_.splice(drawers_.begin(), drawers_, kept);
      return *drawers_.front().second;
    }
  }
  if (drawers_.size() >= KeptRenderers) drawers_.pop_back();
  // The query names only shipped fonts, all on the shelf.
  drawers_.emplace_front(look.Key, std::make_unique<DiagramDrawer>(
                                       fonts_.at(look.Resolved.Options.Font), look.Resolved));
  return *drawers_.front().second;
}

std::vector<std::uint8_t> PictureStudio::Board(const BoardRequest& request) {
  return DrawerFor(request.Look).Draw(request.Position);
}

std::vector<std::uint8_t> PictureStudio::Game(const GameRequest& request) {
  // Every frame's look differs from the game's in its marks alone: one size.
  const Renderer& first = RendererFor(request.Look);
  const std::int32_t width = first.Side();
  const std::int32_t height = first.Height();
  frame_.resize(BytesPerPixel * static_cast<std::size_t>(width) * height);
  const PixelView target{frame_.data(), width, height,
                         static_cast<std::ptrdiff_t>(BytesPerPixel) * width, PixelOrder::Rgba};
  AnimatedPngWriter writer(width, height, static_cast<std::uint32_t>(request.Frames.size()),
                           deflater_);
  for (const GameFrame& frame : request.Frames) {
    RendererFor(frame.Look).Render(frame.Position, target);
    writer.AddFrame(frame_.data(), frame.Delay);
  }
  return writer.Finish();
}

StudioPool::StudioPool(unsigned studios, unsigned queue, const FontShelf& fonts)
    : queue_(queue), fonts_(fonts), unmade_(studios) {}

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
  if (free_.empty()) {
    studio = std::make_unique<PictureStudio>(fonts_);
    --unmade_;
  } else {
    studio = std::move(free_.back());
    free_.pop_back();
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
