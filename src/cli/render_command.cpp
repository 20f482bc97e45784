#include "cli/render_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <variant>
#include <vector>

#include "base/exit_status.h"
#include "base/file_descriptor.h"
#include "base/file_errors.h"
#include "base/file_replacement.h"
#include "base/messages.h"
#include "velmora/error.h"
#include "velmora/font.h"

namespace velmora {

namespace {

constexpr char Prefix[] = "velmora: ";

void WriteToStandardOutput(const std::vector<std::uint8_t>& bytes) {
  if (const int error = WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); error != 0) {
    throw VelmoraError(ErrorKind::Write,
                       std::string("Unable to write to standard output: ") + std::strerror(error));
  }
}

constexpr struct {
  PictureFormat Format;
  const char* Name;
  const char* Extension;
} Formats[] = {
    {PictureFormat::Png, "png", ".png"},
    {PictureFormat::Svg, "svg", ".svg"},
    {PictureFormat::Pdf, "pdf", ".pdf"},
};

bool EndsWithInAnyCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - end.size(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

PictureFormat ParsePictureFormat(std::string_view text) {
  for (const auto& format : Formats) {
    if (text == format.Name) return format.Format;
  }
  throw VelmoraError(ErrorKind::Conversion,
                     "'" + std::string(text) + "' is not a format: png, svg or pdf");
}

PictureFormat FormatOfPath(std::string_view path) {
  for (const auto& format : Formats) {
    if (EndsWithInAnyCase(path, format.Extension)) return format.Format;
  }
  return PictureFormat::Png;
}

const char* FormatExtension(PictureFormat format) {
  for (const auto& known : Formats) {
    if (known.Format == format) return known.Extension;
  }
  return Formats[0].Extension;
}

std::optional<std::string> FormatProblem(const RenderRequest& request) {
  if (request.Options.Format == PngFormat::Indexed && request.Format != PictureFormat::Png) {
    return "--compact: only a PNG file can be compact";
  }
  return std::nullopt;
}

PictureDrawer::PictureDrawer(std::shared_ptr<const Font> font, const RenderRequest& look)
    : font_(font), look_(look) {
  if (look.Format == PictureFormat::Png) {
    raster_ = std::make_unique<Renderer>(std::move(font), look.Options);
    const DiagramOptions& options = look.Options;
    writer_ = std::make_unique<PngWriter>(options.Format, PngCompressor::Libdeflate,
                                          PngPrint{options.Dpi, options.Grey});
  } else {
    const VectorFormat format = look.Format == PictureFormat::Svg ? VectorFormat::Svg
                                                                  : VectorFormat::Pdf;
    vector_ = std::make_unique<VectorRenderer>(std::move(font), look.Options, format);
  }
}

PictureDrawer PictureDrawer::Sibling() const {
  if (!raster_) return PictureDrawer(font_, look_);
  PictureDrawer sibling;
  sibling.font_ = font_;
  sibling.look_ = look_;
  sibling.raster_ = raster_->Sibling();
  const DiagramOptions& options = look_.Options;
  sibling.writer_ = std::make_unique<PngWriter>(options.Format, PngCompressor::Libdeflate,
                                                PngPrint{options.Dpi, options.Grey});
  return sibling;
}

const std::vector<std::uint8_t>& PictureDrawer::Draw(const Fen& position) {
  if (vector_) {
    file_ = vector_->Render(position);
    return file_;
  }
  return raster_->RenderPng(position, *writer_);
}

std::optional<std::uint8_t> PictureDrawer::UnexpectedByte() const {
  return vector_ ? vector_->UnexpectedByte() : raster_->UnexpectedByte();
}

PositionOrProblem PositionOf(const std::string& fen, const DiagramOptions& options, bool lenient) {
  PositionOrProblem result;
  if (lenient) {
    result.Position = ReadFenLeniently(fen);
  } else {
    auto parsed = ParseFen(fen);
    if (const auto* problem = std::get_if<FenProblem>(&parsed)) {
      result.Problem = "invalid FEN: " + problem->Message;
      result.Invalid = *problem;
      return result;
    }
    result.Position = std::get<Fen>(std::move(parsed));
  }
  if (!options.SideToMove) return result;
  if (auto problem = SideToMoveProblem(*result.Position)) {
    result.Position.reset();
    result.Problem = "--side-to-move: " + *problem;
  }
  return result;
}

std::string UnexpectedByteNote(std::uint8_t byte) {
  return "the placement stops at the unexpected character #" + std::to_string(byte) +
         "; the squares before it are drawn";
}

void WritePicture(const std::string& output, const std::vector<std::uint8_t>& bytes) {
  if (output == StandardOutputName) return WriteToStandardOutput(bytes);
  try {
    ReplaceFile(output, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  } catch (const WriteFailure& error) {
    // The write errors do not say which file, nor why.
    throw VelmoraError(ErrorKind::Write, messages::FileMessage(messages::UnableToWriteFile, output,
                                                               error.SystemError()));
  }
}

int RunRender(const RenderRequest& request, std::ostream& err) {
  const PositionOrProblem position = PositionOf(request.Fen, request.Options, request.Lenient);
  if (!position.Position) {
    err << Prefix
        << (position.Invalid ? FenProblemReport(request.Fen, *position.Invalid)
                             : position.Problem + "\n");
    return UsageStatus;
  }
  if (const auto problem = FormatProblem(request)) {
    err << Prefix << *problem << '\n';
    return UsageStatus;
  }
  PictureDrawer drawer(Font::Load(request.Options.Font), request);
  const std::vector<std::uint8_t> file = drawer.Draw(*position.Position);
  if (const auto unexpected = drawer.UnexpectedByte()) {
    err << Prefix << UnexpectedByteNote(*unexpected) << '\n';
  }
  WritePicture(request.Output, file);
  return SuccessStatus;
}

}  // namespace velmora
