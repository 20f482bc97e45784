// Where the service draws: a studio keeps renderers for the looks it drew
// last (each with its font, glyph cache and picture) and a PNG encoder, so
// that a request in a look drawn before costs only its drawing and encoding.
// One thread at a time uses a studio; StudioPool hands studios out to the
// server's threads, at most one a thread, and turns requests away when more
// are waiting for one than its queue holds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagram/board_picture.h"
#include "diagram/png_export.h"
#include "serve/game_request.h"

namespace velmora {

class PictureStudio {
 public:
  // The PNG file of the request, the bytes `velmora render` writes for the
  // same options. Raises "Out of memory" when the pixels cannot be had.
  std::vector<std::uint8_t> Board(const BoardRequest& request);

  // The animated PNG of the game (animated_png.h); its first frame has the
  // pixels of the first position's still picture.
  std::vector<std::uint8_t> Game(const GameRequest& request);

 private:
  BoardRenderer& RendererFor(const BoardLook& look);
  const BoardPicture& Draw(const std::string& fen, const BoardLook& look);

  // Few: a renderer holds a whole picture.
  static constexpr std::size_t KeptRenderers = 2;
  std::list<std::pair<std::string, std::unique_ptr<BoardRenderer>>> renderers_;
  PngEncoder encoder_;
  Libdeflater deflater_;
  std::vector<std::uint8_t> rgba_;
};

class StudioPool {
 public:
  // studios drawing at once, and up to queue requests waiting for one.
  StudioPool(unsigned studios, unsigned queue);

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
  mutable std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<PictureStudio>> free_;
  unsigned unmade_;  // studios not made yet, made on first need
  unsigned drawing_ = 0;
  unsigned waiting_ = 0;
};

}  // namespace velmora
