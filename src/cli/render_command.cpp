/*
 * Takes a render request through to a written picture, and holds the reading and writing helpers
 * that other commands share. RunRender first has WithMovesPlayed reduce the request to a plain
 * FEN, then PositionOf parse it, and only then loads the font, draws and writes. Bad requests end
 * in a message and the usage status, while file and font failures travel up as exceptions.
 */
#include "cli/render_command.h"

#include <unistd.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "base/exit_status.h"
#include "base/file_descriptor.h"
#include "base/file_errors.h"
#include "base/file_replacement.h"
#include "base/filesystem.h"
#include "base/messages.h"
#include "velmora/drawer.h"
#include "velmora/error.h"
#include "velmora/font.h"
#include "velmora/move_input.h"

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
  // Checked first because an invalid FEN has its own message. The text is copied into Problem
  // before Invalid is moved from. With no Invalid and still no position, what remains is the side
  // to move.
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

std::string ReadPgnText(const std::string& path) {
  std::unique_ptr<InputFile> input =
      path == StandardOutputName ? std::make_unique<InputFile>(STDIN_FILENO, "standard input")
                                 : std::make_unique<InputFile>(path);
  std::string text{std::istreambuf_iterator<char>(input->Stream()),
                   std::istreambuf_iterator<char>()};
  // A failed read ends the iterators just as the end of the file does, so this check has to follow
  // the reading; without it, a truncated text would pass as whole.
  input->RaiseIfFailed();
  return text;
}

RenderRequest WithMovesPlayed(const RenderRequest& request) {
  RenderRequest played = request;
  // A real FEN without moves passes through unchanged. "startpos" goes on even without moves,
  // since ChoosePosition turns it into the FEN that PositionOf needs.
  if (!request.Game && request.Fen != "startpos") return played;
  MoveInput input;
  input.Start = request.Fen;
  if (request.Game) {
    input.Moves = request.Game->Moves;
    if (request.Game->PgnPath) input.Pgn = ReadPgnText(*request.Game->PgnPath);
    input.Game = request.Game->Game;
    input.Ply = request.Game->Ply;
  }
  const ChosenPosition chosen = ChoosePosition(input);
  played.Fen = chosen.Reached.Fen();
  // The new FEN already contains the moves, so the game is dropped; kept, it would be played again
  // from the reached position if the request came back here.
  played.Game.reset();
  FillLastMove(played.Look, chosen.LastMove);
  return played;
}

int RunRender(const RenderRequest& given, std::ostream& err) {
  RenderRequest request;
  try {
    request = WithMovesPlayed(given);
  } catch (const VelmoraError& error) {
    if (error.Kind() != ErrorKind::Conversion && error.Kind() != ErrorKind::Range) throw;
    err << Prefix << error.Message() << '\n';
    return UsageStatus;
  }
  const PositionOrProblem position = PositionOf(request.Fen, request.Look);
  if (!position.Position) {
    // Problem carries no line feed, so one is added to it; the FEN report is printed as it comes.
    err << Prefix
        << (position.Invalid ? FenProblemReport(request.Fen, *position.Invalid)
                             : position.Problem + "\n");
    return UsageStatus;
  }
  DiagramDrawer drawer(Font::Load(request.Look.Options.Font), request.Look);
  const std::vector<std::uint8_t> file = drawer.Draw(*position.Position);
  // Known only after Draw. This is a note, not a failure: the picture is still written and the
  // status is success.
  if (const auto unexpected = drawer.UnexpectedByte()) {
    err << Prefix << UnexpectedByteNote(*unexpected) << '\n';
  }
  WritePicture(request.Output, file);
  return SuccessStatus;
}

}  // namespace velmora
