#include "velmora/render_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "base/error.h"
#include "base/file_descriptor.h"
#include "base/file_replacement.h"
#include "base/messages.h"
#include "diagram/font_face.h"
#include "diagram/glyph_grid.h"
#include "diagram/indexed_png.h"
#include "diagram/png_export.h"
#include "diagram/velmora.h"
#include "vector/vector_picture.h"
#include "velmora/exit_status.h"
#include "velmora/fen_check.h"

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

VectorFormat VectorFormatOf(PictureFormat format) {
  return format == PictureFormat::Svg ? VectorFormat::Svg : VectorFormat::Pdf;
}

}  // namespace

std::optional<PictureFormat> ParsePictureFormat(std::string_view text) {
  for (const auto& format : Formats) {
    if (text == format.Name) return format.Format;
  }
  return std::nullopt;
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
  if (request.Compact && request.Format != PictureFormat::Png) {
    return "--compact: only a PNG file can be compact";
  }
  return std::nullopt;
}

PictureDrawer::PictureDrawer(const RenderRequest& look)
    : style_(look.Style), format_(look.Format), compact_(look.Compact) {
  if (format_ == PictureFormat::Png) {
    renderer_ = std::make_unique<BoardRenderer>(style_);
  } else {
    CheckSquareSize(style_.SquareSize);
    font_ = std::make_unique<FontFace>(style_.FontPath);
  }
}

DrawnPicture PictureDrawer::Draw(std::string_view placement, SideToMove side) {
  if (renderer_) {
    const BoardPicture& picture = renderer_->Render(placement, side);
    return {EncodePicture(picture, compact_, encoder_), picture.UnexpectedChar};
  }
  style_.SideMark = side;
  const BoardScene scene = LayOutScene(placement, style_);
  return {DrawVectorScene(scene, *font_, VectorFormatOf(format_)), scene.UnexpectedChar};
}

std::string UnexpectedCharNote(std::uint8_t byte) {
  return "the placement stops at the unexpected character #" + std::to_string(byte) +
         "; the squares before it are drawn";
}

std::optional<SideToMove> FenSideToMove(const std::string& fen) {
  const std::string side = FenWord(fen, 2);
  if (side == "w") return SideToMove::White;
  if (side == "b") return SideToMove::Black;
  return std::nullopt;
}

std::string SideToMoveProblem(const std::string& fen) {
  const std::string side = FenWord(fen, 2);
  return "--side-to-move: " + (side.empty() ? std::string("the FEN gives no side to move")
                                            : "the FEN's side to move is '" + side + "', not w or b");
}

std::vector<std::uint8_t> EncodePicture(const BoardPicture& picture, bool compact,
                                        PngEncoder& encoder) {
  const std::uint8_t* pixels = picture.Pixels.get();
  const std::int64_t side = picture.Width;
  return compact ? EncodeCompactPng(pixels, side, side) : encoder.Encode(pixels, side, side);
}

void WritePicture(const std::string& output, const std::vector<std::uint8_t>& bytes) {
  if (output == StandardOutputName) return WriteToStandardOutput(bytes);
  try {
    ReplaceFile(output, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  } catch (const VelmoraError& error) {
    // The write errors do not say which file.
    if (error.Kind() != ErrorKind::Write) throw;
    throw VelmoraError(ErrorKind::Write,
                       messages::PathMessage(messages::UnableToWriteFile, output) + ": " +
                           error.Message());
  }
}

int RunRender(RenderRequest request, std::ostream& err) {
  if (!request.Lenient) {
    if (const auto problem = CheckFen(request.Fen)) {
      err << Prefix << FenProblemReport(request.Fen, *problem);
      return UsageStatus;
    }
  }
  if (request.SideToMove) {
    const auto side = FenSideToMove(request.Fen);
    if (!side) {
      err << Prefix << SideToMoveProblem(request.Fen) << '\n';
      return UsageStatus;
    }
    request.Style.SideMark = *side;
  }
  if (const auto problem = FormatProblem(request)) {
    err << Prefix << *problem << '\n';
    return UsageStatus;
  }
  // Drawing would quietly leave out the glyphs of a font it cannot load.
  { const FontFace face(request.Style.FontPath); }
  PictureDrawer drawer(request);
  const DrawnPicture picture = drawer.Draw(FenWord(request.Fen, 1), request.Style.SideMark);
  if (picture.UnexpectedChar) err << Prefix << UnexpectedCharNote(*picture.UnexpectedChar) << '\n';
  WritePicture(request.Output, picture.File);
  return SuccessStatus;
}

}  // namespace velmora
