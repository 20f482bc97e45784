#include "velmora/drawer.h"

#include "vector/vector_picture.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"

namespace velmora {

class DiagramDrawer::Encoder {
 public:
  virtual ~Encoder() = default;
  virtual const std::vector<std::uint8_t>& Draw(const Fen& position) = 0;
  virtual std::optional<std::uint8_t> UnexpectedByte() const = 0;
  virtual Renderer* Raster() { return nullptr; }
};

namespace {

class PngEncoder : public DiagramDrawer::Encoder {
 public:
  PngEncoder(std::shared_ptr<const Font> font, const ResolvedRequest& request, const Limits& limits)
      : renderer_(std::move(font), request.Options, limits),
        writer_(request.Png, PngCompressor::Libdeflate, request.Print) {}

  const std::vector<std::uint8_t>& Draw(const Fen& position) override {
    return renderer_.RenderPng(position, writer_);
  }
  std::optional<std::uint8_t> UnexpectedByte() const override { return renderer_.UnexpectedByte(); }
  Renderer* Raster() override { return &renderer_; }

 private:
  Renderer renderer_;
  PngWriter writer_;
};

class VectorEncoder : public DiagramDrawer::Encoder {
 public:
  VectorEncoder(std::shared_ptr<const Font> font, const ResolvedRequest& request,
                VectorFormat format, const Limits& limits)
      : renderer_(std::move(font), request.Options, format, limits) {}

  const std::vector<std::uint8_t>& Draw(const Fen& position) override {
    file_ = renderer_.Render(position);
    return file_;
  }
  std::optional<std::uint8_t> UnexpectedByte() const override { return renderer_.UnexpectedByte(); }

 private:
  VectorRenderer renderer_;
  std::vector<std::uint8_t> file_;
};

// The one place a format's encoder is chosen.
std::unique_ptr<DiagramDrawer::Encoder> EncoderFor(std::shared_ptr<const Font> font,
                                                   const ResolvedRequest& request,
                                                   const Limits& limits) {
  switch (request.Format) {
    case OutputFormat::Svg:
      return std::make_unique<VectorEncoder>(std::move(font), request, VectorFormat::Svg, limits);
    case OutputFormat::Pdf:
      return std::make_unique<VectorEncoder>(std::move(font), request, VectorFormat::Pdf, limits);
    case OutputFormat::Png: break;
  }
  return std::make_unique<PngEncoder>(std::move(font), request, limits);
}

}  // namespace

DiagramDrawer::DiagramDrawer(std::shared_ptr<const Font> font, const ResolvedRequest& request,
                             const Limits& limits)
    : request_(request), encoder_(EncoderFor(std::move(font), request_, limits)) {}

DiagramDrawer::~DiagramDrawer() = default;

const std::vector<std::uint8_t>& DiagramDrawer::Draw(const Fen& position) {
  return encoder_->Draw(position);
}

std::optional<std::uint8_t> DiagramDrawer::UnexpectedByte() const {
  return encoder_->UnexpectedByte();
}

Renderer* DiagramDrawer::Raster() { return encoder_->Raster(); }

}  // namespace velmora
