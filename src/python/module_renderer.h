// What the Python module draws with: a render request, and the renderer and
// PNG encoder it keeps from one diagram to the next, turning FENs into PNG
// files with the bytes `velmora render` writes for the same request. A
// ModuleRenderer is for one thread at a time; DrawMany draws on worker
// threads of its own, each with its own renderer, and shares nothing with
// other calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/render_command.h"

namespace velmora {

// A FEN the strict check refuses: the command's report (three lines, without
// the last line feed) as what(), the problem and the offset of the byte at
// fault.
struct FenFailure : std::runtime_error {
  FenFailure(std::string fen, const struct FenProblem& problem);
  std::string Fen;
  std::string Reason;
  std::size_t Offset;
};

using PngFile = std::vector<std::uint8_t>;

// Raises FenFailure for a FEN the strict check refuses (unless the request is
// lenient), and KeywordError (side_to_move) when the side mark is asked for
// and the FEN gives no side to move.
void CheckPosition(const RenderRequest& request, std::string_view fen);

class ModuleRenderer {
 public:
  // Raises "Unable to load font ..." (file-open error) for a font that cannot
  // be loaded, and what BoardRenderer raises.
  explicit ModuleRenderer(RenderRequest request);
  ~ModuleRenderer();
  ModuleRenderer(const ModuleRenderer&) = delete;
  ModuleRenderer& operator=(const ModuleRenderer&) = delete;

  const RenderRequest& Request() const { return request_; }

  // The PNG file, valid until the next Draw. Raises what CheckPosition
  // raises, and what encoding raises.
  const PngFile& Draw(std::string_view fen);

 private:
  struct Kept;
  RenderRequest request_;
  std::unique_ptr<Kept> kept_;
  PngFile compact_;
};

// Replaces the file at path whole with the bytes (base/file_replacement.h).
// Raises the file-creation errors of the replacement, and "Unable to write
// file "<path>": Stream write error" (write error).
void SaveFile(const std::string& path, const PngFile& file);

// The PNG files of the FENs, in their order, drawn by jobs threads (1 or
// more; no more are started than there are FENs). Every FEN is checked
// before any is drawn. Raises what CheckPosition raises for the first FEN at fault,
// and the first failure of a worker.
std::vector<PngFile> DrawMany(const RenderRequest& request, const std::vector<std::string>& fens,
                              unsigned jobs);

}  // namespace velmora
