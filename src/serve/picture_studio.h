// Where the service draws: a studio keeps drawers for the looks it drew
// last (each with its FreeType face, glyph cache and picture, and its PNG
// writer), so that a request in a look drawn before costs only its drawing
// and encoding. The fonts are loaded once for the whole service (FontShelf)
// and shared by every studio.
// One thread at a time uses a studio; StudioPool hands studios out to the
// server's threads, at most one a thread, and turns requests away when more
// are waiting for one than its queue holds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "png/png_image_data.h"
#include "serve/game_request.h"
#include "velmora/drawer.h"
#include "velmora/font.h"
#include "velmora/renderer.h"

namespace velmora {

// The loaded fonts by file path (DiagramOptions::Font).
using FontShelf = std::map<std::string, std::shared_ptr<const Font>>;

// Loads every file. Raises Font::Load's errors.
FontShelf LoadFonts(const std::vector<std::string>& files);

class PictureStudio {
 public:
  explicit PictureStudio(const FontShelf& fonts) : fonts_(fonts) {}

  // The file of the request in its format, the bytes `velmora render`
  // writes for the same options. Raises DiagramDrawer's errors.
  std::vector<std::uint8_t> Board(const BoardRequest& request);

  // The animated PNG of the game (animated_png.h); its first frame has the
  // pixels of the first position's still picture.
  std::vector<std::uint8_t> Game(const GameRequest& request);

 private:
  Renderer& RendererFor(const BoardLook& look);
  DiagramDrawer& DrawerFor(const BoardLook& look);

  const FontShelf& fonts_;
  // Few: a drawer holds a whole picture. A game alternating between two
  // looks (a frame's own marks and none) keeps both.
  static constexpr std::size_t KeptRenderers = 3;
  std::list<std::pair<std::string, std::unique_ptr<DiagramDrawer>>> drawers_;
  Libdeflater deflater_;  // for the frames of games
  std::vector<std::uint8_t> frame_;
};

class StudioPool {
 public:
  // studios drawing at once, and up to queue requests waiting for one. The
  // fonts must outlive the pool.
  StudioPool(unsigned studios, unsigned queue, const FontShelf& fonts);

  class Lease {
   public:
    Lease(StudioPool& pool, std::unique_ptr<PictureStudio> studio)
        : pool_(&pool), studio_(std::move(studio)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    PictureStudio& operator*() const { return *studio_; }

   private:
    StudioPool* pool_;
    std::unique_ptr<PictureStudio> studio_;
  };

  // A studio, waiting while all are in use; nothing when the queue is full.
  std::optional<Lease> Acquire();

  unsigned Drawing() const;
  unsigned Waiting() const;

 private:
  void Return(std::unique_ptr<PictureStudio> studio);

  const unsigned queue_;
  const FontShelf& fonts_;
  mutable std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<PictureStudio>> free_;
  unsigned unmade_;  // studios not made yet, made on first need
  unsigned drawing_ = 0;
  unsigned waiting_ = 0;
};

}  // namespace velmora
