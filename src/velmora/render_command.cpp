/*
 * Draws one FEN as a PNG and writes it to a file or to standard output. RunRender first has
 * PositionOf turn the text into a position or a problem, then loads the font, renders, encodes and
 * passes the bytes to WritePicture. Problems with the request are printed and returned as a
 * status, while file and font failures travel on as exceptions.
 */
#include "velmora/render_command.h"

#include <unistd.h>

#include <cstring>
#include <variant>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_replacement.h"
#include "base/messages.h"
#include "velmora/error.h"
#include "velmora/exit_status.h"
#include "velmora/font.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"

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

// The result holds either a Position or a Problem. Invalid is set besides only when the strict
// parse fails, and lets the caller point at the byte at fault. Lenient reading skips that parse
// but not the side-to-move check below.
PositionOrProblem PositionOf(const std::string& fen, const DiagramOptions& options,
                             bool lenient) {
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
    // Callers test Position to see whether the request can be drawn, so it must be emptied along
    // with setting the problem.
    result.Position.reset();
    result.Problem = "--side-to-move: " + *problem;
  }
  return result;
}

std::string UnexpectedByteNote(std::uint8_t byte) {
  // The byte is shown as a decimal number, so an "x" appears as #120.
  return "the placement stops at the unexpected character #" + std::to_string(byte) +
         "; the squares before it are drawn";
}

void WritePicture(const std::string& output, const std::vector<std::uint8_t>& bytes) {
  // A file that is really named "-" can still be reached as "./-".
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

int RunRender(const RenderRequest& request, std::ostream& err) {
  const PositionOrProblem position = PositionOf(request.Fen, request.Options, request.Lenient);
  // This comes before the font is loaded, so a bad FEN gives the usage status even when the font
  // is missing too.
  if (!position.Position) {
    err << Prefix
        << (position.Invalid ? FenProblemReport(request.Fen, *position.Invalid)
                             : position.Problem + "\n");
    return UsageStatus;
  }
  Renderer renderer(Font::Load(request.Options.Font), request.Options);
  const PixelView picture = renderer.Render(*position.Position);
  // This is a note, not a failure: the picture is still written and the status stays success.
  if (const auto unexpected = renderer.UnexpectedByte()) {
    err << Prefix << UnexpectedByteNote(*unexpected) << '\n';
  }
  PngWriter writer(request.Options.Format);
  // Encoding finishes before WritePicture starts, so an encoding error leaves the output
  // untouched.
  WritePicture(request.Output, writer.Encode(picture));
  return SuccessStatus;
}

}  // namespace velmora
