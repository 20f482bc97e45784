// The drawer: the files of a resolved request (request.h), one position
// after another, in the request's format: a PNG through the Renderer and a
// PngWriter of the request's form, a GIF through the Renderer and a
// GifWriter of the request's matte, an SVG or PDF as paths through cairo. It
// keeps what the next file reuses (the renderer's glyph cache and picture,
// the writer's compressor, the vector renderer's outlines). The one place a
// format's encoder is chosen is in drawer.cpp.
//
// Threads: one drawer is used by one thread at a time; drawers share only
// their Font, and siblings their read-only tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "velmora/export.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"
#include "velmora/renderer.h"
#include "velmora/request.h"

namespace velmora {

class VELMORA_API DiagramDrawer {
 public:
  // font may be null: no glyph is drawn; request.Options.Font is not read,
  // the caller loads the font it names. Raises what Renderer and PngWriter,
  // or the vector renderer (outlines that cannot be had), raise when made.
  DiagramDrawer(std::shared_ptr<const Font> font, const ResolvedRequest& request,
                const Limits& limits = {});
  DiagramDrawer(const DiagramDrawer&) = delete;
  DiagramDrawer& operator=(const DiagramDrawer&) = delete;
  ~DiagramDrawer();

  const ResolvedRequest& Request() const { return request_; }

  // Another drawer of the same request for another thread, sharing this
  // one's read-only tables (see Renderer::Sibling). Raises what the
  // constructor raises.
  std::unique_ptr<DiagramDrawer> Sibling() const;

  // The file of the position, valid until the next Draw. Raises what
  // Renderer::RenderPng raises, or the vector renderer's "Unable to draw the
  // vector picture: <cairo's reason>" (input/output error).
  const std::vector<std::uint8_t>& Draw(const Fen& position);
  // The same with the picture's own overlays (its last move, marks, arrows
  // and check) in place of the request's; also raises CheckOverlays' errors.
  const std::vector<std::uint8_t>& Draw(const Fen& position, const Overlays& overlays);

  // The placement byte that stopped the layout of the last Draw, if any:
  // only a position read leniently has one.
  std::optional<std::uint8_t> UnexpectedByte() const;

  // A PNG or GIF drawer's renderer, for a caller that wants the pixels
  // themselves (such as the frames of an animation); null for a vector
  // format.
  Renderer* Raster();

  // What turns positions into one format's files.
  class Encoder;

 private:
  DiagramDrawer(const ResolvedRequest& request, std::unique_ptr<Encoder> encoder);

  ResolvedRequest request_;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace velmora
