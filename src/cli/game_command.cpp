#include "cli/game_command.h"

#include "base/exit_status.h"
#include "velmora/error.h"
#include "velmora/font.h"
#include "velmora/move_input.h"

namespace velmora {

int RunGame(const GameCommandRequest& request, std::ostream& err) {
  if (request.Look.Look.Format != OutputFormat::Png) {
    err << "velmora: an animation is written as PNG only\n";
    return UsageStatus;
  }
  MoveInput input;
  input.Pgn = ReadPgnText(request.PgnPath);
  input.Game = request.Game;
  PlayedLine line;
  try {
    line = LineOf(input);
  } catch (const VelmoraError& error) {
    if (error.Kind() != ErrorKind::Conversion && error.Kind() != ErrorKind::Range) throw;
    err << "velmora: " << error.Message() << '\n';
    return UsageStatus;
  }
  const std::vector<std::uint8_t> file =
      AnimateLine(Font::Load(request.Look.Look.Options.Font), request.Look.Look.Options, line,
                  request.LastMove, request.Check, request.Delay, request.LastDelay);
  WritePicture(request.Look.Output, file);
  return SuccessStatus;
}

}  // namespace velmora
