/*
 * Draws positions into files of one requested format behind a single interface. EncoderFor picks
 * the encoder when a drawer is built, and the drawer's methods forward to it without looking at
 * the format again. The raster encoders pair a Renderer with a PNG or GIF writer; the vector one
 * keeps a renderer for the request's options and builds another for a picture with different
 * overlays. Draw returns a reference to storage that a later Draw may overwrite, so a caller that
 * needs both files copies the first.
 */
#include "velmora/drawer.h"

#include "vector/vector_picture.h"
#include "velmora/gif_writer.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"

namespace velmora {

class DiagramDrawer::Encoder {
 public:
  virtual ~Encoder() = default;
  virtual const std::vector<std::uint8_t>& Draw(const Fen& position) = 0;
  virtual const std::vector<std::uint8_t>& Draw(const Fen& position, const Overlays& overlays) = 0;
  virtual std::optional<std::uint8_t> UnexpectedByte() const = 0;
  // Null marks an encoder that has no pixel renderer, so callers test the pointer before using it.
  virtual Renderer* Raster() { return nullptr; }
  // The encoder of another drawer of the same request, for another thread.
  virtual std::unique_ptr<Encoder> Sibling(const ResolvedRequest& request) const = 0;
};

namespace {

// What the raster formats share: a renderer of the request's pixels.
class RasterEncoder : public DiagramDrawer::Encoder {
 public:
  explicit RasterEncoder(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}

  std::optional<std::uint8_t> UnexpectedByte() const override {
    return renderer_->UnexpectedByte();
  }
  Renderer* Raster() override { return renderer_.get(); }

 protected:
  std::unique_ptr<Renderer> renderer_;
};

// The file comes either from the renderer's tiles or from writer_, as the renderer decides, so the
// reference returned may point into either; both live as long as this encoder.
class PngEncoder : public RasterEncoder {
 public:
  PngEncoder(std::unique_ptr<Renderer> renderer, const ResolvedRequest& request)
      : RasterEncoder(std::move(renderer)),
        writer_(request.Png, request.Compressor, request.Print) {}

  const std::vector<std::uint8_t>& Draw(const Fen& position) override {
    return renderer_->RenderPng(position, writer_);
  }
  const std::vector<std::uint8_t>& Draw(const Fen& position, const Overlays& overlays) override {
    return renderer_->RenderPng(position, overlays, writer_);
  }
  // The new renderer shares the board's tiles with this one, while the writer is built afresh from
  // the request and shares nothing here.
  std::unique_ptr<Encoder> Sibling(const ResolvedRequest& request) const override {
    return std::make_unique<PngEncoder>(renderer_->Sibling(), request);
  }

 private:
  PngWriter writer_;
};

// A GIF of the picture's pixels, the PNG's very pixels where they fit GIF's
// colours.
class GifEncoder : public RasterEncoder {
 public:
  GifEncoder(std::unique_ptr<Renderer> renderer, const ResolvedRequest& request)
      : RasterEncoder(std::move(renderer)), writer_(request.Matte) {}

  // The view points into the renderer's own picture buffer, so it is encoded at once, before
  // another Render can overwrite it.
  const std::vector<std::uint8_t>& Draw(const Fen& position) override {
    return writer_.Encode(renderer_->Render(position));
  }
  const std::vector<std::uint8_t>& Draw(const Fen& position, const Overlays& overlays) override {
    return writer_.Encode(renderer_->Render(position, overlays));
  }
  std::unique_ptr<Encoder> Sibling(const ResolvedRequest& request) const override {
    return std::make_unique<GifEncoder>(renderer_->Sibling(), request);
  }

 private:
  GifWriter writer_;
};

// Keeps the last file in file_ and, in last_, the renderer that drew it: renderer_ for the
// request's own overlays, marked_ for others.
class VectorEncoder : public DiagramDrawer::Encoder {
 public:
  // Members are initialised in the order they are declared, so font_ has to stay declared above
  // renderer_: it copies the pointer before the move empties it.
  VectorEncoder(std::shared_ptr<const Font> font, const ResolvedRequest& request,
                VectorFormat format, const Limits& limits)
      : font_(font),
        options_(request.Options),
        format_(format),
        limits_(limits),
        renderer_(std::move(font), request.Options, format, limits) {}

  // last_ is set back to renderer_ so that UnexpectedByte answers for this picture and not for an
  // earlier one drawn by marked_.
  const std::vector<std::uint8_t>& Draw(const Fen& position) override {
    last_ = &renderer_;
    file_ = renderer_.Render(position);
    return file_;
  }
  // The vector renderer takes its overlays with its options: a picture of
  // other overlays is drawn by one of its own.
  const std::vector<std::uint8_t>& Draw(const Fen& position, const Overlays& overlays) override {
    // Overlays equal to the options' own need no second renderer. Any others cost a new one at
    // each call, even when the same overlays come twice in a row.
    if (overlays == OverlaysOf(options_)) return Draw(position);
    DiagramOptions options = options_;
    options.LastMove = overlays.LastMove;
    options.Marks = overlays.Marks;
    options.Arrows = overlays.Arrows;
    options.Check = overlays.Check;
    VectorRenderer& marked = marked_.emplace(font_, options, format_, limits_);
    last_ = &marked;
    file_ = marked.Render(position);
    return file_;
  }
  std::optional<std::uint8_t> UnexpectedByte() const override { return last_->UnexpectedByte(); }
  std::unique_ptr<Encoder> Sibling(const ResolvedRequest& request) const override {
    return std::make_unique<VectorEncoder>(font_, request, format_, limits_);
  }

 private:
  std::shared_ptr<const Font> font_;
  DiagramOptions options_;
  VectorFormat format_;
  Limits limits_;
  VectorRenderer renderer_;
  std::optional<VectorRenderer> marked_;  // of the last picture with overlays of its own
  // Points into this very object, so a copied or moved encoder would still refer to the source's
  // renderer; encoders are made on the heap and passed by pointer.
  const VectorRenderer* last_ = &renderer_;
  std::vector<std::uint8_t> file_;
};

// The one place a format's encoder is chosen.
std::unique_ptr<DiagramDrawer::Encoder> EncoderFor(std::shared_ptr<const Font> font,
                                                   const ResolvedRequest& request,
                                                   const Limits& limits) {
  // Png leaves the switch for the return below it, which gives the function a result on every
  // path. With no default label, a compiler can warn when a new format is not handled.
  switch (request.Format) {
    case OutputFormat::Svg:
      return std::make_unique<VectorEncoder>(std::move(font), request, VectorFormat::Svg, limits);
    case OutputFormat::Pdf:
      return std::make_unique<VectorEncoder>(std::move(font), request, VectorFormat::Pdf, limits);
    case OutputFormat::Gif:
      return std::make_unique<GifEncoder>(
          std::make_unique<Renderer>(std::move(font), request.Options, limits), request);
    case OutputFormat::Png: break;
  }
  return std::make_unique<PngEncoder>(
      std::make_unique<Renderer>(std::move(font), request.Options, limits), request);
}

}  // namespace

// The encoder is built from the member request_, not from the parameter, so request_ has to be
// declared before encoder_ in the class.
DiagramDrawer::DiagramDrawer(std::shared_ptr<const Font> font, const ResolvedRequest& request,
                             const Limits& limits)
    : request_(request), encoder_(EncoderFor(std::move(font), request_, limits)) {}

// Takes an encoder already made, which is how Sibling passes on one that shares with this
// drawer's.
DiagramDrawer::DiagramDrawer(const ResolvedRequest& request, std::unique_ptr<Encoder> encoder)
    : request_(request), encoder_(std::move(encoder)) {}

// Defined here, where Encoder is a complete type, because the owning pointer has to be able to
// delete it.
DiagramDrawer::~DiagramDrawer() = default;

std::unique_ptr<DiagramDrawer> DiagramDrawer::Sibling() const {
  return std::unique_ptr<DiagramDrawer>(new DiagramDrawer(request_, encoder_->Sibling(request_)));
}

const std::vector<std::uint8_t>& DiagramDrawer::Draw(const Fen& position) {
  return encoder_->Draw(position);
}

const std::vector<std::uint8_t>& DiagramDrawer::Draw(const Fen& position,
                                                     const Overlays& overlays) {
  return encoder_->Draw(position, overlays);
}

std::optional<std::uint8_t> DiagramDrawer::UnexpectedByte() const {
  return encoder_->UnexpectedByte();
}

Renderer* DiagramDrawer::Raster() { return encoder_->Raster(); }

}  // namespace velmora
