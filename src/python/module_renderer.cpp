#include "python/module_renderer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "base/error.h"
#include "base/file_replacement.h"
#include "base/messages.h"
#include "diagram/board_picture.h"
#include "diagram/font_face.h"
#include "diagram/glyph_grid.h"
#include "diagram/png_export.h"
#include "python/keyword_options.h"
#include "velmora/fen_check.h"

namespace velmora {

namespace {

constexpr char SideToMovePrefix[] = "--side-to-move: ";

std::string WithoutLastLineFeed(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

FenFailure::FenFailure(std::string fen, const FenProblem& problem)
    : std::runtime_error(WithoutLastLineFeed(FenProblemReport(fen, problem))),
      Fen(std::move(fen)),
      Reason(problem.Message),
      Offset(problem.Offset) {}

struct ModuleRenderer::Kept {
  explicit Kept(const BoardStyle& style) : Renderer(style) {}
  BoardRenderer Renderer;
  PngEncoder Encoder;
};

ModuleRenderer::ModuleRenderer(RenderRequest request) : request_(std::move(request)) {
  // Drawing would quietly leave out the glyphs of a font it cannot load.
  { const FontFace face(request_.Style.FontPath); }
  kept_ = std::make_unique<Kept>(request_.Style);
}

ModuleRenderer::~ModuleRenderer() = default;

void CheckPosition(const RenderRequest& request, std::string_view fen) {
  if (!request.Lenient) {
    if (const auto problem = CheckFen(fen)) throw FenFailure(std::string(fen), *problem);
  }
  if (request.SideToMove && !FenSideToMove(std::string(fen))) {
    const std::string problem = SideToMoveProblem(std::string(fen));
    throw KeywordError(KeywordError::Problem::Value, "side_to_move",
                       problem.substr(sizeof SideToMovePrefix - 1));
  }
}

const PngFile& ModuleRenderer::Draw(std::string_view fen) {
  CheckPosition(request_, fen);
  const std::string text(fen);
  const SideToMove side = request_.SideToMove ? *FenSideToMove(text) : SideToMove::None;
  const BoardPicture& picture = kept_->Renderer.Render(FenWord(text, 1), side);
  if (!request_.Compact) {
    return kept_->Encoder.Encode(picture.Pixels.get(), picture.Width, picture.Width);
  }
  compact_ = EncodePicture(picture, true, kept_->Encoder);
  return compact_;
}

void SaveFile(const std::string& path, const PngFile& file) {
  try {
    ReplaceFile(path, {reinterpret_cast<const char*>(file.data()), file.size()});
  } catch (const VelmoraError& error) {
    // The write errors do not say which file.
    if (error.Kind() != ErrorKind::Write) throw;
    throw VelmoraError(ErrorKind::Write, messages::PathMessage(messages::UnableToWriteFile, path) +
                                             ": " + error.Message());
  }
}

std::vector<PngFile> DrawMany(const RenderRequest& request, const std::vector<std::string>& fens,
                              unsigned jobs) {
  for (const std::string& fen : fens) CheckPosition(request, fen);
  std::vector<PngFile> files(fens.size());
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> failed = false;
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto work = [&] {
    try {
      ModuleRenderer renderer(request);
      for (std::size_t index = next++; index < fens.size() && !failed; index = next++) {
        files[index] = renderer.Draw(fens[index]);
      }
    } catch (...) {
      const std::lock_guard lock(failureMutex);
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  std::vector<std::jthread> workers;
  const std::size_t count = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(fens.size(), 1));
  for (std::size_t worker = 0; worker < count; worker++) workers.emplace_back(work);
  workers.clear();
  if (failure) std::rethrow_exception(failure);
  return files;
}

}  // namespace velmora
