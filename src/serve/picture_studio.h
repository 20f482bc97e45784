// Where the service draws: a studio keeps drawers for the looks it drew
// last (each with its FreeType face, glyph cache and picture, and its PNG
// writer), so that a request in a look drawn before costs only its drawing
// and encoding. The fonts are loaded once for the whole service (FontShelf)
// and shared by every studio.
// One thread at a time uses a studio; StudioPool hands studios out to the
// server's threads, at most one a thread, and turns requests away when more
// are waiting for one than its queue holds.
//
// Memory: every drawer a studio keeps, and every buffer a drawing holds, is
// reserved from the service's MemoryBudget by its bound (DrawerBytes,
// GameDrawingBytes); a studio keeps at most KeptDrawerBytes of drawers, the
// one it draws with included, or that one alone when it is larger. When the
// budget is short a studio drops its own drawers, then the idle studios'
// ones; if it is still short the drawing raises the out-of-memory error, for
// a 503.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "serve/game_request.h"
#include "serve/memory_budget.h"
#include "velmora/drawer.h"
#include "velmora/font.h"
#include "velmora/renderer.h"

namespace velmora {

// The loaded fonts by file path (DiagramOptions::Font).
using FontShelf = std::map<std::string, std::shared_ptr<const Font>>;

// Loads every file. Raises Font::Load's errors.
FontShelf LoadFonts(const std::vector<std::string>& files);

// At least the bytes a renderer of the options allocates, with its picture,
// glyph cache, tiles, caption face and PNG file, and the PNG writer's own.
std::size_t RendererBytes(const DiagramOptions& options);

// At least the bytes a drawer of the request holds while it draws: a PNG
// one's renderer, or a vector one's outlines and cairo's surface.
std::size_t DrawerBytes(const ResolvedRequest& request);

// At least the bytes a game drawn with the options holds besides its
// renderer before its frames are compressed: its frame, the last one and
// the rows of the first and of the one being compressed.
std::size_t GameDrawingBytes(const DiagramOptions& options);

// The bytes a studio may keep in drawers, unless one alone is larger.
inline constexpr std::size_t KeptDrawerBytes = 32u << 20;

class PictureStudio {
 public:
  // budget may be null: nothing counted. reclaim, if any, is called when the
  // budget is short, to free what others keep.
  explicit PictureStudio(const FontShelf& fonts, MemoryBudget* budget = nullptr,
                         std::function<void()> reclaim = {})
      : fonts_(fonts), budget_(budget), reclaim_(std::move(reclaim)) {}

  // The file of the request in its format, the bytes `velmora render`
  // writes for the same options. Raises DiagramDrawer's errors.
  std::vector<std::uint8_t> Board(const BoardRequest& request);

  // The animated PNG (animated_png.h) or GIF (GifAnimation) of the game, by
  // its look's format; its first frame has the pixels of the first
  // position's still picture.
  std::vector<std::uint8_t> Game(const GameRequest& request);

  // Frees the drawers kept, and their share of the budget.
  void DropDrawers();

 private:
  struct KeptDrawer {
    std::string Key;
    std::unique_ptr<DiagramDrawer> Drawer;
    MemoryReservation Held;
  };

  DiagramDrawer& DrawerFor(const BoardLook& look);
  // A reservation of bytes, made by freeing what is kept if need be. Raises
  // MemoryReservation::Resize's error.
  MemoryReservation Reserve(std::size_t bytes);

  const FontShelf& fonts_;
  MemoryBudget* const budget_;
  const std::function<void()> reclaim_;
  // Few: a drawer holds a whole picture.
  static constexpr std::size_t KeptDrawers = 3;
  std::list<KeptDrawer> drawers_;
};

class StudioPool {
 public:
  // studios drawing at once, and up to queue requests waiting for one. The
  // fonts and the budget (which may be null) must outlive the pool.
  StudioPool(unsigned studios, unsigned queue, const FontShelf& fonts,
             MemoryBudget* budget = nullptr);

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
  // The drawers of the studios no one is drawing with.
  void DropIdleDrawers();

  const unsigned queue_;
  const FontShelf& fonts_;
  MemoryBudget* const budget_;
  mutable std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<PictureStudio>> free_;
  unsigned unmade_;  // studios not made yet, made on first need
  unsigned drawing_ = 0;
  unsigned waiting_ = 0;
};

}  // namespace velmora
