// `velmora render`: one FEN to one file of the library's drawer (PNG, SVG or
// PDF). Failures of files and the font are raised as VelmoraError for the
// top of the command to report; problems with what the user asked for (an
// invalid FEN, a side to move the FEN does not give) are reported here on
// err and give the usage status.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "velmora/fen.h"
#include "velmora/request.h"

namespace velmora {

inline constexpr char StandardOutputName[] = "-";

// Moves played before drawing: after the FEN (or "startpos"), or a game of a
// PGN file.
struct GameInput {
  std::string Moves;
  std::optional<std::string> PgnPath;  // a file, or StandardOutputName for standard input
  std::size_t Game = 1;
  std::optional<std::size_t> Ply;  // nothing: the last position
};

struct RenderRequest {
  std::string Fen;  // a FEN, or "startpos"
  std::optional<GameInput> Game;
  std::string Output;    // a path, or StandardOutputName
  ResolvedRequest Look;  // its Font the file to load
};

// The whole text of a PGN file, or of standard input for StandardOutputName,
// with the errors of InputFile.
std::string ReadPgnText(const std::string& path);

// The request with its position as a FEN: the one its moves reach, its last
// move filled in when asked. Raises the errors of ChoosePosition and
// ReadPgnText.
RenderRequest WithMovesPlayed(const RenderRequest& request);

// The position of the FEN, or why it cannot be drawn: "invalid FEN:
// <message>", or "--side-to-move: <problem>" when the request asks for the
// side to move and the FEN gives none. Lenient takes any FEN.
struct PositionOrProblem {
  std::optional<Fen> Position;
  std::string Problem;                // one line, without its line feed
  std::optional<FenProblem> Invalid;  // what makes the FEN invalid
};
PositionOrProblem PositionOf(const std::string& fen, const ResolvedRequest& look);

// Writes the file to standard output, or replaces the file at output whole.
// Raises the file-creation errors of FileReplacement, "Unable to write file
// "<path>": <the system's text>" (write error) when a write fails, and
// "Unable to write to standard output: <the system's text>".
void WritePicture(const std::string& output, const std::vector<std::uint8_t>& bytes);

// "the placement stops at the unexpected character #<byte>; the squares
// before it are drawn"
std::string UnexpectedByteNote(std::uint8_t byte);

// The exit status: 0 when the picture is written, 2 after a usage problem
// reported on err (an illegal or ambiguous move, a ply or game past the end
// included: nothing is written then). Raises the loading errors of Font::Load, the errors of
// DiagramDrawer, and those of WritePicture.
int RunRender(const RenderRequest& request, std::ostream& err);

}  // namespace velmora
