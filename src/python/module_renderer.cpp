/*
 * Draws positions for the Python module, one at a time through ModuleRenderer or many at once
 * through WorkerRenderers. DrawMany reads the FENs up front; its threads then take indexes from a
 * shared counter, while the calling thread delivers the finished files in order. What they share
 * sits in a ManyDrawings, whose Stop flag keeps workers from starting further pictures.
 */
#include "python/module_renderer.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "base/file_errors.h"
#include "base/file_replacement.h"
#include "base/messages.h"
#include "velmora/error.h"

namespace velmora {

namespace {

// How long a wait for the workers goes before interrupts are looked for.
constexpr std::chrono::milliseconds InterruptPoll{50};

}  // namespace

namespace {

std::string WithoutLastLineFeed(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

// The base is initialised before the members, so the report is made while fen still holds its
// text; only then is it moved into Fen.
FenFailure::FenFailure(std::string fen, const FenProblem& problem)
    : std::runtime_error(WithoutLastLineFeed(FenProblemReport(fen, problem))),
      Fen(std::move(fen)),
      Reason(problem.Message),
      Offset(problem.Offset) {}

std::string PositionName(std::size_t index) { return "positions[" + std::to_string(index) + "]"; }

velmora::Fen PositionOf(const ResolvedRequest& request, std::string_view fen) {
  PositionReading reading = ReadPosition(request, fen);
  if (reading.Invalid) throw FenFailure(std::string(fen), *reading.Invalid);
  if (!reading.Position) {
    throw KeywordError(KeywordError::Problem::Value, KeywordOf("SideToMove"),
                       reading.SideToMoveProblem);
  }
  return std::move(*reading.Position);
}

// The drawer is built from the member font_, declared before it, as the parameter has been moved
// from by then.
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
  } catch (const WriteFailure& error) {
    // The write errors do not say which file, nor why.
    throw VelmoraError(ErrorKind::Write, messages::FileMessage(messages::UnableToWriteFile, path,
                                                               error.SystemError()));
  }
}

WorkerRenderers::WorkerRenderers(std::shared_ptr<const Font> font, ResolvedRequest request)
    : font_(std::move(font)), request_(std::move(request)) {}

WorkerRenderers::~WorkerRenderers() = default;

unsigned ProcessorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
  }
  // hardware_concurrency may return 0 when it cannot tell, hence the lower bound.
  return std::max(std::thread::hardware_concurrency(), 1u);
}

namespace {

// What DrawMany's workers share with it, owned by them all, so that workers
// left running by an interrupted call still have it.
struct ManyDrawings {
  std::vector<velmora::Fen> Positions;
  std::vector<PictureFile> Files;  // each once drawn, under Mutex
  // Neighbouring elements of a vector<bool> can share a byte, so even writes to different indexes
  // need the lock.
  std::vector<bool> Drawn;         // under Mutex
  std::mutex Mutex;
  std::condition_variable Progress;
  std::exception_ptr Failure;  // the first worker's that fails
  std::atomic<bool> Stop = false;
  std::atomic<std::size_t> Next = 0;
};

void DrawAsWorker(ManyDrawings& many, std::unique_ptr<ModuleRenderer>& renderer,
                  const std::shared_ptr<const Font>& font, const ResolvedRequest& request) {
  try {
    // Made inside the try, so that a failure to make the renderer reaches the caller as a failed
    // drawing does.
    if (!renderer) renderer = std::make_unique<ModuleRenderer>(font, request);
    // The atomic increment gives each index to one worker only. Stop is looked at between
    // pictures, so one already begun is finished.
    for (std::size_t index = many.Next++; index < many.Positions.size() && !many.Stop;
         index = many.Next++) {
      PictureFile file;
      try {
        file = renderer->Draw(many.Positions[index]);
      } catch (const VelmoraError& error) {
        throw VelmoraError(error.Kind(), PositionName(index) + ": " + error.Message());
      }
      // Locked only once the picture is drawn, so that the workers draw side by side.
      const std::lock_guard lock(many.Mutex);
      many.Files[index] = std::move(file);
      many.Drawn[index] = true;
      many.Progress.notify_one();
    }
  } catch (...) {
    const std::lock_guard lock(many.Mutex);
    // exchange returns the earlier value, so only the first failure is stored, and none once the
    // caller has set Stop itself.
    if (!many.Stop.exchange(true)) many.Failure = std::current_exception();
    many.Progress.notify_one();
  }
}

}  // namespace

void WorkerRenderers::DrawMany(const std::vector<std::string>& fens, unsigned jobs, bool keep,
                               const std::function<void(PictureFile&&)>& deliver,
                               const std::function<void()>& checkInterrupt) {
  const auto many = std::make_shared<ManyDrawings>();
  std::vector<velmora::Fen>& positions = many->Positions;
  positions.reserve(fens.size());
  for (std::size_t index = 0; index < fens.size(); ++index) {
    try {
      positions.push_back(PositionOf(request_, fens[index]));
    } catch (FenFailure& failure) {
      // Caught by reference, so the index is set on the very exception that is thrown on.
      failure.Index = index;
      throw;
    } catch (const KeywordError& error) {
      // what() already starts with the keyword, so the text becomes "positions[2]: side_to_move:
      // ...".
      throw KeywordError(error.What, PositionName(index), error.what());
    }
  }
  many->Files.resize(positions.size());
  many->Drawn.resize(positions.size());
  // 8 jobs on 4 processors for 3 positions give 3 workers; 0 jobs give 1. The inner max keeps the
  // upper bound at 1 without positions, as clamp needs bounds in order.
  const std::size_t count = std::clamp<std::size_t>(std::min(jobs, ProcessorsAvailable()), 1,
                                                    std::max<std::size_t>(positions.size(), 1));
  while (kept_.size() < count) kept_.push_back(std::make_shared<std::unique_ptr<ModuleRenderer>>());
  std::vector<std::thread> workers;
  try {
    for (std::size_t worker = 0; worker < count; worker++) {
      // The worker captures copies and shared pointers, not this object, which may be gone before
      // a detached worker ends.
      workers.emplace_back([many, slot = kept_[worker], font = font_, request = request_] {
        DrawAsWorker(*many, *slot, font, request);
      });
    }
    for (std::size_t delivered = 0; delivered < positions.size();) {
      std::vector<PictureFile> ready;
      {
        std::unique_lock lock(many->Mutex);
        // Only the next file in order is waited for. Stop ends the wait too, as after a failure
        // that file may never come.
        const auto due = [&] { return many->Stop || many->Drawn[delivered]; };
        while (!many->Progress.wait_for(lock, InterruptPoll, due)) {
          // Unlocked so that workers can store their pictures meanwhile.
          lock.unlock();
          checkInterrupt();
          lock.lock();
        }
        if (many->Failure) break;
        while (delivered < positions.size() && many->Drawn[delivered]) {
          ready.push_back(std::move(many->Files[delivered++]));
        }
      }
      // Delivered from ready after the lock is released, so a slow deliver does not hold up the
      // workers.
      for (PictureFile& file : ready) deliver(std::move(file));
      checkInterrupt();
    }
  } catch (...) {
    // Raised at once (an interrupt, or what deliver raised): the workers
    // end after the pictures they are drawing, with the renderers they
    // hold, which are no longer kept.
    many->Stop = true;
    // A thread must be joined or detached before its std::thread is destroyed, or the program is
    // terminated. This also covers the threads already running when starting another one fails.
    for (std::thread& worker : workers) worker.detach();
    kept_.clear();
    throw;
  }
  // After the joins no worker touches Failure or the kept renderers, so both are used without the
  // lock.
  for (std::thread& worker : workers) worker.join();
  if (!keep) kept_.clear();
  if (many->Failure) std::rethrow_exception(many->Failure);
}

}  // namespace velmora
