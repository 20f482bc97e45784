#include "velmora/render_command.h"

#include <unistd.h>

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

}  // namespace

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

void EncodePicture(BoardRenderer& renderer, const BoardPicture& picture, bool rgba,
                   PngEncoder& encoder, std::vector<std::uint8_t>& file) {
  const std::uint8_t* pixels = picture.Pixels.get();
  const std::int64_t side = picture.Width;
  file.clear();
  if (rgba) {
    const std::vector<std::uint8_t>& bytes = encoder.Encode(pixels, side, side);
    file.assign(bytes.begin(), bytes.end());
  } else if (DiagramTiles* tiles = renderer.IndexedPicture()) {
    AppendIndexedPngFile(file, side, side, tiles->Palette(),
                         [tiles](std::vector<std::uint8_t>& out) { tiles->AppendIndexStream(out); });
  } else {
    file = EncodeCompactPng(pixels, side, side);
  }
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
  // Drawing would quietly leave out the glyphs of a font it cannot load.
  { const FontFace face(request.Style.FontPath); }
  BoardRenderer renderer(request.Style);
  const BoardPicture& picture = renderer.Render(FenWord(request.Fen, 1), request.Style.SideMark);
  if (picture.UnexpectedChar) {
    err << Prefix << "the placement stops at the unexpected character #"
        << static_cast<unsigned>(*picture.UnexpectedChar) << "; the squares before it are drawn\n";
  }
  PngEncoder encoder;
  std::vector<std::uint8_t> file;
  EncodePicture(renderer, picture, request.Rgba, encoder, file);
  WritePicture(request.Output, file);
  return SuccessStatus;
}

}  // namespace velmora
