/*
 * Draws positions to pixels, and on request to PNG files, with options and buffers kept from one
 * picture to the next. The Render overloads all end in Draw, which checks the target, builds the
 * scene, draws it and remembers where the pixels went. RenderPng first tries to compose an indexed
 * picture from tiles and otherwise draws pixels and goes on to Png, which refuses to run before a
 * picture is drawn. Drawing changes the shared State, so a second thread needs its own renderer,
 * which Sibling makes around the same shared tiles.
 */
#include "velmora/renderer.h"

#include <cstdlib>

#include "base/out_of_memory.h"
#include "layout/board_request.h"
#include "png/png_print.h"
#include "raster/board_picture.h"
#include "velmora/error.h"

namespace velmora {

namespace {

// What the writer puts before the image data for print.
std::vector<PngChunk> PrintChunks(const PngPrint& print) {
  // A resolution of 0 means none was asked for, and the file then carries no chunk for it.
  if (print.Dpi == 0) return {};
  return {{PhysChunk, PhysChunkData(print.Dpi)}};
}

// Whether the tiles' encoder may write the writer's files: indexed ones, of
// any compression but the smallest.
bool TilesWrite(const PngWriter& writer) {
  return writer.Format() == PngFormat::Indexed &&
         writer.Compressor() != PngCompressor::LibdeflateSmallest;
}

}  // namespace

// The picture buffer is allocated once, at full size: 400 x 400 pixels of 4 bytes take 640,000
// bytes. The product is formed in 64 bits, so large sides do not overflow 32-bit arithmetic on the
// way to the allocator.
struct Renderer::State {
  State(BoardStyle style, const DiagramOptions& options, const Limits& limits,
        std::shared_ptr<SharedTiles> shared)
      : Options(options),
        Limits(limits),
        Board(std::move(style), Composition::Tiles, std::move(shared)) {
    Picture.Width = Board.Side();
    Picture.Height = Board.Height();
    Picture.Pixels = AllocatePixelBuffer(BytesPerPixel * static_cast<std::uint64_t>(Picture.Width) *
                                         static_cast<std::uint64_t>(Picture.Height));
  }

  DiagramOptions Options;
  velmora::Limits Limits;
  bool Drawn = false;  // a picture, for Png
  BoardRenderer Board;
  BoardPicture Picture;
  BoardScene Scene;  // the last picture's, its room kept
  // The pixels Draw wrote last, possibly in a caller's own buffer. Png reads them again, so that
  // buffer must still be alive and unchanged when Png is called.
  PixelView LastTarget;
  std::vector<std::uint8_t> File;
};

// The options are checked before anything is allocated. The null argument means no tiles are taken
// over from another renderer.
Renderer::Renderer(std::shared_ptr<const Font> font, const DiagramOptions& options,
                   const Limits& limits) {
  CheckOptions(options, limits);
  ReportingOutOfMemory([&] {
    state_ =
        std::make_unique<State>(StyleOfOptions(std::move(font), options), options, limits, nullptr);
  });
}

Renderer::Renderer(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The options passed their check when this renderer was made, so they are copied without another.
std::unique_ptr<Renderer> Renderer::Sibling() const {
  return ReportingOutOfMemory([&] {
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<State>(
        state_->Board.Style(), state_->Options, state_->Limits, state_->Board.Shared())));
  });
}

Renderer::~Renderer() = default;

const DiagramOptions& Renderer::Options() const { return state_->Options; }

std::int32_t Renderer::Side() const { return state_->Board.Side(); }

std::int32_t Renderer::Height() const { return state_->Board.Height(); }

// The view refers to the renderer's own buffer: the next picture drawn there replaces its pixels.
PixelView Renderer::Render(const Fen& position) {
  const PixelView view = state_->Picture.View();
  Draw(position, nullptr, view);
  return view;
}

void Renderer::Render(const Fen& position, const PixelView& target) {
  Draw(position, nullptr, target);
}

PixelView Renderer::Render(const Fen& position, const Overlays& overlays) {
  // Overlays given with a call were not among the options checked at construction, so they are
  // checked here, before any pixel changes.
  CheckOverlays(overlays, state_->Limits);
  const PixelView view = state_->Picture.View();
  Draw(position, &overlays, view);
  return view;
}

void Renderer::Render(const Fen& position, const Overlays& overlays, const PixelView& target) {
  CheckOverlays(overlays, state_->Limits);
  Draw(position, &overlays, target);
}

// own is null when the call brought no overlays; it goes on to the scene as it is.
void Renderer::Draw(const Fen& position, const Overlays* own, const PixelView& target) {
  const std::int32_t side = Side();
  // A stride may be negative, for rows stored bottom-up, so its size is what counts. A picture 100
  // pixels wide needs 400 bytes a row: -400 passes, 396 is refused.
  const bool rowsFit = std::abs(target.Stride) >= std::ptrdiff_t{4} * target.Width;
  if (target.Data == nullptr || !rowsFit) {
    throw VelmoraError(ErrorKind::Range, "the picture's rows are " +
                                             std::to_string(std::abs(target.Stride)) +
                                             " bytes apart, fewer than its width needs");
  }
  if (target.Width != side || target.Height != Height()) {
    throw VelmoraError(ErrorKind::Range, "the picture is " + std::to_string(target.Width) + " x " +
                                             std::to_string(target.Height) + " pixels, not " +
                                             std::to_string(side) + " x " +
                                             std::to_string(Height()));
  }
  ReportingOutOfMemory([&] {
    BoardScene& scene = state_->Scene;
    SceneOfPosition(state_->Board.Style(), state_->Options, position, scene, own);
    state_->Picture.UnexpectedChar = scene.UnexpectedChar;
    state_->Board.Draw(scene, target);
  });
  // Recorded only after drawing has succeeded: if the very first Render throws, Drawn stays false
  // and Png still refuses.
  state_->LastTarget = target;
  state_->Drawn = true;
}

const std::vector<std::uint8_t>& Renderer::RenderPng(const Fen& position, PngWriter& writer) {
  return DrawPng(position, nullptr, writer);
}

const std::vector<std::uint8_t>& Renderer::RenderPng(const Fen& position, const Overlays& overlays,
                                                     PngWriter& writer) {
  CheckOverlays(overlays, state_->Limits);
  return DrawPng(position, &overlays, writer);
}

const std::vector<std::uint8_t>& Renderer::DrawPng(const Fen& position, const Overlays* own,
                                                   PngWriter& writer) {
  // A grey file needs the pixels to tell whether they are all grey; the
  // smallest file, the writer's highest level.
  if (TilesWrite(writer) && !writer.Print().Grey) {
    // Stays null when the board cannot compose this scene as indices. The lambda then returns
    // early, and the pixel path below builds the scene again.
    DiagramTiles* tiles = nullptr;
    ReportingOutOfMemory([&] {
      BoardScene& scene = state_->Scene;
      SceneOfPosition(state_->Board.Style(), state_->Options, position, scene, own);
      tiles = state_->Board.ComposeIndices(scene);
      if (tiles == nullptr) return;
      state_->Picture.UnexpectedChar = scene.UnexpectedChar;
      state_->File.clear();
      tiles->AppendPng(state_->File, PrintChunks(writer.Print()));
    });
    if (tiles != nullptr) {
      state_->Drawn = true;
      return state_->File;
    }
  }
  const PixelView view = state_->Picture.View();
  Draw(position, own, view);
  return Png(writer);
}

const std::vector<std::uint8_t>& Renderer::Png(PngWriter& writer) {
  if (!state_->Drawn) {
    throw VelmoraError(ErrorKind::Range,
                       "no picture is drawn yet: Render one before asking for its PNG file");
  }
  // The tiles' encoder writes every indexed picture it composed, whatever
  // the print data; a grey picture asked for in grey goes to the writer.
  DiagramTiles* tiles = state_->Board.IndexedPicture();
  const PngPrint print = writer.Print();
  // The grey test stands last because GreyFormOf has to look at the picture: it runs only if grey
  // was asked for and the tiles could otherwise write the file.
  if (!TilesWrite(writer) || tiles == nullptr || (print.Grey && GreyFormOf(state_->LastTarget))) {
    return writer.Encode(state_->LastTarget);
  }
  ReportingOutOfMemory([&] {
    state_->File.clear();
    tiles->AppendPng(state_->File, PrintChunks(print));
  });
  return state_->File;
}

std::optional<std::uint8_t> Renderer::UnexpectedByte() const {
  return state_->Picture.UnexpectedChar;
}

}  // namespace velmora
