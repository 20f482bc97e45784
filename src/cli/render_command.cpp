#include "cli/render_command.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "base/exit_status.h"
#include "base/file_descriptor.h"
#include "base/file_errors.h"
#include "base/file_replacement.h"
#include "base/messages.h"
#include "velmora/drawer.h"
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

}  // namespace

PositionOrProblem PositionOf(const std::string& fen, const ResolvedRequest& look) {
  PositionReading reading = ReadPosition(look, fen);
  PositionOrProblem result;
  result.Position = std::move(reading.Position);
  if (reading.Invalid) {
    result.Problem = "invalid FEN: " + reading.Invalid->Message;
    result.Invalid = std::move(reading.Invalid);
  } else if (!result.Position) {
    result.Problem = "--side-to-move: " + reading.SideToMoveProblem;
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
  const PositionOrProblem position = PositionOf(request.Fen, request.Look);
  if (!position.Position) {
    err << Prefix
        << (position.Invalid ? FenProblemReport(request.Fen, *position.Invalid)
                             : position.Problem + "\n");
    return UsageStatus;
  }
  DiagramDrawer drawer(Font::Load(request.Look.Options.Font), request.Look);
  const std::vector<std::uint8_t> file = drawer.Draw(*position.Position);
  if (const auto unexpected = drawer.UnexpectedByte()) {
    err << Prefix << UnexpectedByteNote(*unexpected) << '\n';
  }
  WritePicture(request.Output, file);
  return SuccessStatus;
}

}  // namespace velmora
