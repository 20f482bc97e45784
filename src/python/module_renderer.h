// What the Python module draws with: a resolved request, the font, and the
// library's drawer kept from one diagram to the next, turning FENs into the
// PNG, SVG or PDF files `velmora render` writes for the same options. A
// ModuleRenderer is for one thread at a time; DrawMany draws on worker
// threads of its own, each with its own renderer over the one font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "python/keyword_options.h"
#include "velmora/drawer.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/request.h"

namespace velmora {

// A FEN the strict check refuses: the command's report (three lines, without
// the last line feed) as what(), the problem and the offset of the byte at
// fault.
struct FenFailure : std::runtime_error {
  FenFailure(std::string fen, const FenProblem& problem);
  std::string Fen;
  std::string Reason;
  std::size_t Offset;
  std::optional<std::size_t> Index;  // the FEN's among many
};

// How the messages name the position at index among many: "positions[<index>]".
std::string PositionName(std::size_t index);

using PictureFile = std::vector<std::uint8_t>;

// The position of the FEN as the request reads it. Raises FenFailure for a
// FEN the strict check refuses (unless the request is lenient), and
// KeywordError (side_to_move) when the side mark is asked for and the FEN
// gives no side to move.
velmora::Fen PositionOf(const ResolvedRequest& request, std::string_view fen);

class ModuleRenderer {
 public:
  // Raises what DiagramDrawer raises.
  ModuleRenderer(std::shared_ptr<const Font> font, const ResolvedRequest& request);

  const ResolvedRequest& Request() const { return drawer_.Request(); }
  const std::shared_ptr<const Font>& FontUsed() const { return font_; }

  // The file, valid until the next Draw. Raises what PositionOf raises
  // and what drawing and encoding raise.
  const PictureFile& Draw(std::string_view fen);
  const PictureFile& Draw(const velmora::Fen& position);

 private:
  std::shared_ptr<const Font> font_;
  DiagramDrawer drawer_;
};

// Replaces the file at path whole with the bytes (base/file_replacement.h).
// Raises the file-creation errors of the replacement,
// and "Unable to write file "<path>": <the system's text>" (write error),
// "Broken pipe" for a FIFO whose reader went away.
void SaveFile(const std::string& path, std::string_view bytes);

// The processors this process may run on (its affinity), at least 1.
unsigned ProcessorsAvailable();

// Renderers of one request and font for worker threads, which may be kept
// from one DrawMany to the next with their glyph caches warm. One thread at a
// time; its workers share only the font.
class WorkerRenderers {
 public:
  WorkerRenderers(std::shared_ptr<const Font> font, ResolvedRequest request);
  ~WorkerRenderers();
  WorkerRenderers(const WorkerRenderers&) = delete;
  WorkerRenderers& operator=(const WorkerRenderers&) = delete;

  // Draws the FENs on jobs threads (1 or more; no more are started than
  // there are FENs or processors this process may use, so that no more
  // renderers are made or kept) and hands each file to deliver on the
  // calling thread,
  // in the FENs' order, as soon as it and those before it are drawn, so that
  // what deliver does overlaps the drawing of the rest. Every FEN is read
  // before any is drawn. keep: the workers' renderers stay for the next call
  // (each keeps its picture). Raises what PositionOf raises for the first
  // FEN at fault (its Index set; a KeywordError's text beginning with its
  // PositionName), the first failure of a worker (a VelmoraError of drawing
  // a position beginning with its PositionName), the workers stopped and
  // joined first. checkInterrupt is called on the calling thread after each
  // delivery and every 50 ms of waiting; what it or deliver raises is
  // raised at once, the workers left to end after the pictures they are
  // drawing, and their renderers not kept.
  void DrawMany(const std::vector<std::string>& fens, unsigned jobs, bool keep,
                const std::function<void(PictureFile&&)>& deliver,
                const std::function<void()>& checkInterrupt);

 private:
  std::shared_ptr<const Font> font_;
  ResolvedRequest request_;
  // Each worker's renderer, made by the worker; shared with it so that a
  // worker left running by an interrupted call keeps its own.
  std::vector<std::shared_ptr<std::unique_ptr<ModuleRenderer>>> kept_;
};

}  // namespace velmora
