// `velmora render`: one FEN to one PNG, with the options of board_picture.h.
// Failures of files and the font are raised as VelmoraError for the top of
// the command to report; problems with what the user asked for (an invalid
// FEN, a side to move the FEN does not give) are reported here on err and
// give the usage status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/board_picture.h"
#include "diagram/font_face.h"
#include "diagram/png_export.h"
#include "vector/vector_picture.h"

namespace velmora {

inline constexpr char StandardOutputName[] = "-";

enum class PictureFormat { Png, Svg, Pdf };

// "png", "svg" or "pdf".
std::optional<PictureFormat> ParsePictureFormat(std::string_view text);
// The format a file name's extension names in any letter case; PNG for any other.
PictureFormat FormatOfPath(std::string_view path);
// ".png", ".svg" or ".pdf".
const char* FormatExtension(PictureFormat format);

struct RenderRequest {
  std::string Fen;
  std::string Output;  // a path, or StandardOutputName
  BoardStyle Style;    // its FontPath the file to load; SideMark decided by the FEN
  PictureFormat Format = PictureFormat::Png;  // vector formats take the square size in points
  bool SideToMove = false;
  bool Compact = false;  // indexed colour when the picture allows it
  bool Lenient = false;  // draw the placement unchecked, as velmora2 does
};

// The side to move of the FEN's second field; nothing when it is not w or b.
std::optional<SideToMove> FenSideToMove(const std::string& fen);

// Why --side-to-move cannot draw the FEN's side: "--side-to-move: ...".
std::string SideToMoveProblem(const std::string& fen);

// The PNG file of the picture: indexed colour when compact and the picture
// allows it, else 8-bit RGBA compressed by libdeflate through the encoder.
std::vector<std::uint8_t> EncodePicture(const BoardPicture& picture, bool compact,
                                        PngEncoder& encoder);

// Why the request's options do not go with its format, if they do not.
std::optional<std::string> FormatProblem(const RenderRequest& request);

struct DrawnPicture {
  std::vector<std::uint8_t> File;
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the layout
};

// Draws pictures of one look as files of its format, keeping what the next
// picture reuses: a BoardRenderer and PNG encoder, or the font of the
// vector files. One thread at a time. Raises what BoardRenderer or FontFace
// raise when made, and what encoding raises when drawing.
class PictureDrawer {
 public:
  explicit PictureDrawer(const RenderRequest& look);
  DrawnPicture Draw(std::string_view placement, SideToMove side);

 private:
  BoardStyle style_;
  PictureFormat format_;
  bool compact_;
  std::unique_ptr<BoardRenderer> renderer_;
  PngEncoder encoder_;
  std::unique_ptr<FontFace> font_;
};

// The report of a picture whose placement stopped at an unexpected byte.
std::string UnexpectedCharNote(std::uint8_t byte);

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
