/*
 * Runs a game animation from request to written output: the format is checked, the PGN text is
 * read and turned into a line of moves, and the line is drawn and encoded before anything is
 * written.
 */
#include "cli/game_command.h"

#include "base/exit_status.h"
#include "velmora/error.h"
#include "velmora/font.h"
#include "velmora/move_input.h"

namespace velmora {

int RunGame(const GameCommandRequest& request, std::ostream& err) {
  const ResolvedRequest& look = request.Look.Look;
  // Tested before any input is read, so a vector format is refused without waiting on standard
  // input.
  if (IsVector(look.Format)) {
    err << "velmora: an animation is written as PNG or GIF only\n";
    return UsageStatus;
  }
  MoveInput input;
  input.Pgn = ReadPgnText(request.PgnPath);
  input.Game = request.Game;
  PlayedLine line;
  try {
    line = LineOf(input);
  } catch (const VelmoraError& error) {
    // Conversion and range errors count as usage problems and end here with a message; any other
    // kind, such as a failure to read the file, goes on to the caller.
    if (error.Kind() != ErrorKind::Conversion && error.Kind() != ErrorKind::Range) throw;
    err << "velmora: " << error.Message() << '\n';
    return UsageStatus;
  }
  const std::vector<std::uint8_t> file = AnimateLine(Font::Load(look.Options.Font), look.Options,
                                                     line, request.LastMove, request.Check,
                                                     request.Delay, request.LastDelay,
                                                     {look.Format, request.Plays, look.Matte});
  WritePicture(request.Look.Output, file);
  return SuccessStatus;
}

}  // namespace velmora
