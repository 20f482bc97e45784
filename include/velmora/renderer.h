// The renderer: draws diagrams of one set of DiagramOptions with one Font,
// one position after another. It keeps its FreeType face, glyph coverage and
// picture between positions, so every picture after the first costs only its
// drawing. The picture is the board of glyph cells (the font's squares, or
// solid ones, pieces, frame and coordinates) in the ink colour over the
// background, with the last move, marked squares, the glow of a king in check
// and the white pieces' fill beneath the glyphs, arrows, circles and the
// side-to-move mark over them, and a caption under the board. With the
// default options the pixels are exactly velmora2's for the same placement,
// font, size and colours.
//
// Without background the picture starts transparent in the ink colour, so
// the glyphs leave the ink colour in every pixel they touch and their
// coverage in its alpha; laid over any background it gives what drawing on it
// gives, up to rounding.
//
// Threads: one renderer is used by one thread at a time; renderers share
// only their Font, so one a thread may draw at the same time as the others.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "velmora/export.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"
#include "velmora/pixels.h"
#include "velmora/png_writer.h"

namespace velmora {

class VELMORA_API Renderer {
 public:
  // Checks the options against the limits (CheckOptions' errors) before it
  // allocates; then raises "Out of memory" (out-of-memory error) when the
  // picture cannot be had. font may be null: then no glyph is drawn (what
  // velmora2 does when its font is missing); options.Font is not read, the
  // caller loads the font it names. With a caption the renderer loads
  // options.CaptionFont once (Font::Load's errors).
  Renderer(std::shared_ptr<const Font> font, const DiagramOptions& options,
           const Limits& limits = {});
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  // Another renderer of the same font and options, for another
  // thread, sharing this one's read-only tables (the style's tiles and
  // their code) instead of making its own: the workers of a batch make them
  // once between them. Raises "Out of memory" (out-of-memory error).
  std::unique_ptr<Renderer> Sibling() const;

  const DiagramOptions& Options() const;
  // Pixels a side of every picture's board and frame, its width (PictureSide
  // of the options).
  std::int32_t Side() const;
  // Pixels from every picture's top to its bottom: the side, and the
  // caption's band, one square high for a caption its faces set in one
  // line, one and a half for two (PictureHeight of the options is the
  // latter).
  std::int32_t Height() const;

  // Draws the position into the renderer's own picture, replacing the last
  // one, and returns a view of it (BGRA, Side x Height), valid until the next
  // Render or the renderer's end. Raises the file-open error "glyph 0x2B
  // cannot be loaded: <FreeType's reason>" when a glyph the picture needs
  // fails to load, the conversion error of SideToMoveProblem when the
  // options ask for the side-to-move mark and the position gives none, and
  // "Out of memory" (out-of-memory error).
  PixelView Render(const Fen& position);

  // The same picture drawn into target, which must be Side x Height pixels
  // (else the range error "the picture is W x H pixels, not S x T"), in
  // either order and any stride of at least 4 x Side bytes either way (else
  // the range error "the picture's rows are N bytes apart, fewer than its
  // width needs"). Every pixel of target is written.
  void Render(const Fen& position, const PixelView& target);

  // The same pictures with overlays of their own in place of the options'
  // last move, marks, arrows and king in check, so that one renderer draws
  // every frame of a game. Raises CheckOverlays' errors for the renderer's
  // limits before anything is drawn, then what Render raises.
  PixelView Render(const Fen& position, const Overlays& overlays);
  void Render(const Fen& position, const Overlays& overlays, const PixelView& target);

  // The PNG file of the last picture drawn, in the writer's form (its
  // format and print data): an indexed picture composed of the style's
  // tiles is written by the tiles' own encoder, without counting its
  // colours, with or without a resolution (the same image data either way);
  // a grey picture asked for in grey, and any other, by writer's Encode
  // (for which the last target must still be there). Valid until the next
  // call. Raises the range error "no picture is drawn yet: Render one before
  // asking for its PNG file" before any picture, and writer's errors.
  const std::vector<std::uint8_t>& Png(PngWriter& writer);

  // Draws the position and returns its PNG file as Png does. A picture the
  // tiles' encoder writes is never laid out as pixels, so the renderer's
  // own picture is then left as it was; a lenient position's unexpected
  // byte is kept as by Render. Raises Render's and writer's errors.
  const std::vector<std::uint8_t>& RenderPng(const Fen& position, PngWriter& writer);
  const std::vector<std::uint8_t>& RenderPng(const Fen& position, const Overlays& overlays,
                                             PngWriter& writer);

  // The placement byte that stopped the layout of the last Render, if any:
  // only a position read leniently has one. The cells before it are drawn.
  std::optional<std::uint8_t> UnexpectedByte() const;

 private:
  struct State;
  explicit Renderer(std::unique_ptr<State> state);
  void Draw(const Fen& position, const Overlays* own, const PixelView& target);
  const std::vector<std::uint8_t>& DrawPng(const Fen& position, const Overlays* own,
                                           PngWriter& writer);

  std::unique_ptr<State> state_;
};

}  // namespace velmora
