#include "python/module_renderer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "base/file_replacement.h"
#include "base/messages.h"
#include "velmora/error.h"

namespace velmora {

namespace {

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

velmora::Fen PositionOf(const ResolvedRequest& request, std::string_view fen) {
  PositionReading reading = ReadPosition(request, fen);
  if (reading.Invalid) throw FenFailure(std::string(fen), *reading.Invalid);
  if (!reading.Position) {
    throw KeywordError(KeywordError::Problem::Value, KeywordOf("SideToMove"),
                       reading.SideToMoveProblem);
  }
  return std::move(*reading.Position);
}

ModuleRenderer::ModuleRenderer(std::shared_ptr<const Font> font, const ResolvedRequest& request)
    : font_(std::move(font)), drawer_(font_, request) {}

const PictureFile& ModuleRenderer::Draw(std::string_view fen) {
  return Draw(PositionOf(drawer_.Request(), fen));
}

const PictureFile& ModuleRenderer::Draw(const velmora::Fen& position) {
  return drawer_.Draw(position);
}

void SaveFile(const std::string& path, std::string_view bytes) {
  try {
    ReplaceFile(path, bytes);
  } catch (const VelmoraError& error) {
    // The write errors do not say which file.
    if (error.Kind() != ErrorKind::Write) throw;
    throw VelmoraError(ErrorKind::Write, messages::PathMessage(messages::UnableToWriteFile, path) +
                                             ": " + error.Message());
  }
}

WorkerRenderers::WorkerRenderers(std::shared_ptr<const Font> font, ResolvedRequest request)
    : font_(std::move(font)), request_(std::move(request)) {}

WorkerRenderers::~WorkerRenderers() = default;

void WorkerRenderers::DrawMany(const std::vector<std::string>& fens, unsigned jobs, bool keep,
                               const std::function<void(PictureFile&&)>& deliver) {
  std::vector<velmora::Fen> positions;
  positions.reserve(fens.size());
  for (const std::string& fen : fens) positions.push_back(PositionOf(request_, fen));
  // Shared with the workers: files and whether each is drawn, under mutex.
  std::vector<PictureFile> files(positions.size());
  std::vector<bool> drawn(positions.size());
  std::mutex mutex;
  std::condition_variable progress;
  std::exception_ptr failure;  // the first worker's that fails
  std::atomic<bool> stop = false;
  std::atomic<std::size_t> next = 0;
  const auto work = [&](std::unique_ptr<ModuleRenderer>& renderer) {
    try {
      if (!renderer) renderer = std::make_unique<ModuleRenderer>(font_, request_);
      for (std::size_t index = next++; index < positions.size() && !stop; index = next++) {
        PictureFile file = renderer->Draw(positions[index]);
        const std::lock_guard lock(mutex);
        files[index] = std::move(file);
        drawn[index] = true;
        progress.notify_one();
      }
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!stop.exchange(true)) failure = std::current_exception();
      progress.notify_one();
    }
  };
  const std::size_t count =
      std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(positions.size(), 1));
  if (kept_.size() < count) kept_.resize(count);
  {
    std::vector<std::jthread> workers;  // joined before the state they share goes
    for (std::size_t worker = 0; worker < count; worker++) {
      workers.emplace_back(work, std::ref(kept_[worker]));
    }
    try {
      for (std::size_t delivered = 0; delivered < positions.size();) {
        std::vector<PictureFile> ready;
        {
          std::unique_lock lock(mutex);
          progress.wait(lock, [&] { return stop || drawn[delivered]; });
          if (failure) break;
          while (delivered < positions.size() && drawn[delivered]) {
            ready.push_back(std::move(files[delivered++]));
          }
        }
        for (PictureFile& file : ready) deliver(std::move(file));
      }
    } catch (...) {
      stop = true;
      throw;
    }
  }
  if (!keep) kept_.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora
