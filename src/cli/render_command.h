// `velmora render`: one FEN to one PNG (the library's Renderer and
// PngWriter), SVG or PDF (VectorRenderer). Failures of files and the font
// are raised as VelmoraError for the top of the command to report; problems
// with what the user asked for (an invalid FEN, a side to move the FEN does
// not give, options the format does not take) are reported here on err and
// give the usage status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vector/vector_picture.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"

namespace velmora {

inline constexpr char StandardOutputName[] = "-";

enum class PictureFormat { Png, Svg, Pdf };

// "png", "svg" or "pdf". Raises the conversion error "'<text>' is not a
// format: png, svg or pdf" for any other text.
PictureFormat ParsePictureFormat(std::string_view text);
// The format a file name's extension names in any letter case; PNG for any other.
PictureFormat FormatOfPath(std::string_view path);
// ".png", ".svg" or ".pdf".
const char* FormatExtension(PictureFormat format);

struct RenderRequest {
  std::string Fen;
  std::string Output;      // a path, or StandardOutputName
  DiagramOptions Options;  // its Font the file to load; its size in points for SVG and PDF
  PictureFormat Format = PictureFormat::Png;
  bool Lenient = false;  // draw the placement unchecked, as velmora2 does
};

// Why the request's options do not go with its format, if they do not.
std::optional<std::string> FormatProblem(const RenderRequest& request);

// Draws pictures of one look as files of its format, keeping what the next
// picture reuses: a Renderer and PngWriter, or a VectorRenderer. One thread
// at a time. Raises what the renderers raise when made and when drawing.
class PictureDrawer {
 public:
  PictureDrawer(std::shared_ptr<const Font> font, const RenderRequest& look);
  // Another drawer of the same look for another thread, sharing this one's
  // read-only tables (see Renderer::Sibling).
  PictureDrawer Sibling() const;
  // The file, valid until the next Draw.
  const std::vector<std::uint8_t>& Draw(const Fen& position);
  // The placement byte that stopped the layout of the last Draw, if any.
  std::optional<std::uint8_t> UnexpectedByte() const;

 private:
  PictureDrawer() = default;

  std::shared_ptr<const Font> font_;
  RenderRequest look_;
  std::unique_ptr<Renderer> raster_;
  std::unique_ptr<PngWriter> writer_;
  std::unique_ptr<VectorRenderer> vector_;
  std::vector<std::uint8_t> file_;  // the vector file
};

// The position of the FEN, or why it cannot be drawn: "invalid FEN:
// <message>", or "--side-to-move: <problem>" when the options ask for the
// side to move and the FEN gives none. Lenient takes any FEN.
struct PositionOrProblem {
  std::optional<Fen> Position;
  std::string Problem;                // one line, without its line feed
  std::optional<FenProblem> Invalid;  // what makes the FEN invalid
};
PositionOrProblem PositionOf(const std::string& fen, const DiagramOptions& options, bool lenient);

// Writes the file to standard output, or replaces the file at output whole.
// Raises the file-creation errors of FileReplacement, "Unable to write file
// "<path>": <the system's text>" (write error) when a write fails, and
// "Unable to write to standard output: <the system's text>".
void WritePicture(const std::string& output, const std::vector<std::uint8_t>& bytes);

// "the placement stops at the unexpected character #<byte>; the squares
// before it are drawn"
std::string UnexpectedByteNote(std::uint8_t byte);

// The exit status: 0 when the picture is written, 2 after a usage problem
// reported on err. Raises the loading errors of Font::Load, the errors of
// Renderer::Render, and those of WritePicture.
int RunRender(const RenderRequest& request, std::ostream& err);

}  // namespace velmora
