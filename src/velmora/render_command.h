// `velmora render`: one FEN to one PNG, with the options of board_picture.h.
// Failures of files and the font are raised as VelmoraError for the top of
// the command to report; problems with what the user asked for (an invalid
// FEN, a side to move the FEN does not give) are reported here on err and
// give the usage status.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "diagram/board_picture.h"
#include "diagram/png_export.h"

namespace velmora {

inline constexpr char StandardOutputName[] = "-";

struct RenderRequest {
  std::string Fen;
  std::string Output;  // a path, or StandardOutputName
  BoardStyle Style;    // its FontPath the file to load; SideMark decided by the FEN
  bool SideToMove = false;
  bool Rgba = false;     // else indexed colour where the picture allows it
  bool Lenient = false;  // draw the placement unchecked, as velmora2 does
};

// The side to move of the FEN's second field; nothing when it is not w or b.
std::optional<SideToMove> FenSideToMove(const std::string& fen);

// Why --side-to-move cannot draw the FEN's side: "--side-to-move: ...".
std::string SideToMoveProblem(const std::string& fen);

// The PNG file of the renderer's last picture into file: indexed colour
// unless rgba (in the style's palette when the picture is composed of
// tiles, else when it has at most 256 colours), else 8-bit RGBA compressed
// by libdeflate through the encoder.
void EncodePicture(BoardRenderer& renderer, const BoardPicture& picture, bool rgba,
                   PngEncoder& encoder, std::vector<std::uint8_t>& file);

// Writes the file to standard output, or replaces the file at output whole.
// Raises the file-creation errors of FileReplacement, "Unable to write file
// "<path>": Stream write error" (write error) when a write fails, and
// "Unable to write to standard output: <the system's text>".
void WritePicture(const std::string& output, const std::vector<std::uint8_t>& bytes);

// The exit status: 0 when the picture is written, 2 after a usage problem
// reported on err. Raises "Unable to load font ..." (file-open error) for a
// font that cannot be loaded, the errors of WritePng for the output file,
// "Unable to write file "<path>": Stream write error" (write error) when a
// write fails, and "Unable to write to standard output: <the system's text>".
int RunRender(RenderRequest request, std::ostream& err);

}  // namespace velmora
