#include "serve/picture_studio.h"

#include "png/pixel_buffer.h"
#include "velmora/animation.h"

namespace velmora {

FontShelf LoadFonts(const std::vector<std::string>& files) {
  FontShelf fonts;
  for (const std::string& file : files) fonts.emplace(file, Font::Load(file));
  return fonts;
}

namespace {

std::size_t PictureBytes(const DiagramOptions& options) {
  return BytesPerPixel * static_cast<std::size_t>(PictureSide(options)) *
         static_cast<std::size_t>(PictureHeight(options));
}

// Measured (tests/serve): at most 3.7 pictures and 1.4 MB at any size, with
// or without a caption, in every shipped font.
constexpr std::size_t RendererPictures = 4;
constexpr std::size_t RendererFixedBytes = 2u << 20;
// cairo's surfaces for SVG and PDF hold paths, not pixels.
constexpr std::size_t VectorDrawingBytes = 16u << 20;

}  // namespace

std::size_t RendererBytes(const DiagramOptions& options) {
  return RendererPictures * PictureBytes(options) + RendererFixedBytes;
}

std::size_t DrawerBytes(const ResolvedRequest& request) {
  return IsVector(request.Format) ? VectorDrawingBytes : RendererBytes(request.Options);
}

std::size_t GameDrawingBytes(const DiagramOptions& options) {
  // The frame, the last one, the first's rows and the rows being compressed.
  return 4 * (PictureBytes(options) + static_cast<std::size_t>(PictureHeight(options)));
}

MemoryReservation PictureStudio::Reserve(std::size_t bytes) {
  MemoryReservation reservation = budget_ == nullptr ? MemoryReservation()
                                                     : MemoryReservation(*budget_);
  if (reservation.TryResize(bytes)) return reservation;
  DropDrawers();
  if (reservation.TryResize(bytes)) return reservation;
  if (reclaim_) reclaim_();
  reservation.Resize(bytes);
  return reservation;
}

void PictureStudio::DropDrawers() { drawers_.clear(); }

DiagramDrawer& PictureStudio::DrawerFor(const BoardLook& look) {
  for (auto kept = drawers_.begin(); kept != drawers_.end(); ++kept) {
    if (kept->Key == look.Key) {
      drawers_.splice(drawers_.begin(), drawers_, kept);
      return *drawers_.front().Drawer;
    }
  }
  const std::size_t bytes = DrawerBytes(look.Resolved);
  std::size_t keptBytes = 0;
  for (const KeptDrawer& kept : drawers_) keptBytes += kept.Held.Bytes();
  while (!drawers_.empty() &&
         (drawers_.size() >= KeptDrawers || keptBytes + bytes > KeptDrawerBytes)) {
    keptBytes -= drawers_.back().Held.Bytes();
    drawers_.pop_back();
  }
  MemoryReservation held = Reserve(bytes);
  // The query names only shipped fonts, all on the shelf.
  auto drawer =
      std::make_unique<DiagramDrawer>(fonts_.at(look.Resolved.Options.Font), look.Resolved);
  drawers_.push_front({look.Key, std::move(drawer), std::move(held)});
  return *drawers_.front().Drawer;
}

std::vector<std::uint8_t> PictureStudio::Board(const BoardRequest& request) {
  return DrawerFor(request.Look).Draw(request.Position);
}

std::vector<std::uint8_t> PictureStudio::Game(const GameRequest& request) {
  // A frame's look differs from the game's in its overlays alone (its last
  // move and check), which one renderer draws picture by picture.
  const std::size_t drawingBytes = GameDrawingBytes(request.Look.Resolved.Options);
  MemoryReservation drawing = Reserve(drawingBytes);
  // A game's looks are PNG or GIF ones, drawn by a renderer.
  Renderer& renderer = *DrawerFor(request.Look).Raster();
  const ResolvedRequest& look = request.Look.Resolved;
  Animation animation(renderer.Side(), renderer.Height(),
                      static_cast<std::uint32_t>(request.Frames.size()),
                      AnimationForm{look.Format, request.Plays, look.Matte});
  for (const GameFrame& frame : request.Frames) {
    animation.AddFrame(renderer, frame.Position, OverlaysOf(frame.Look.Resolved.Options),
                       frame.Delay);
    drawing.Resize(drawingBytes + animation.EncodedBytes());
  }
  // The file is the encoded frames once more.
  drawing.Resize(drawingBytes + 2 * animation.EncodedBytes());
  return animation.Finish();
}

StudioPool::StudioPool(unsigned studios, unsigned queue, const FontShelf& fonts,
                       MemoryBudget* budget)
    : queue_(queue), fonts_(fonts), budget_(budget), unmade_(studios) {}

void StudioPool::DropIdleDrawers() {
  const std::lock_guard lock(mutex_);
  for (const std::unique_ptr<PictureStudio>& studio : free_) studio->DropDrawers();
}

StudioPool::Lease::~Lease() {
  // A moved-from Lease holds null, so a studio goes back once.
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
    studio = std::make_unique<PictureStudio>(fonts_, budget_, [this] { DropIdleDrawers(); });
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
