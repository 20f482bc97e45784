/*
 * Runs a batch from its request to its exit status. RunBatch opens the input and font, settles the
 * number of workers, prepares the directory and starts threads that loop in Work: take an entry
 * from the shared source, draw and write it through Attempt and DrawEntry, then Count the result.
 * The threads share one Batch of references, while a WorkerState holds the drawer private to its
 * thread. A VelmoraError or lack of memory fails just that line; other exceptions end their worker
 * and are rethrown after the threads have joined.
 */
#include "cli/batch_command.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "base/exit_status.h"
#include "base/filesystem.h"
#include "base/messages.h"
#include "base/output_directory.h"
#include "base/stop_signals.h"
#include "cli/batch_progress.h"
#include "cli/batch_source.h"
#include "velmora/drawer.h"
#include "velmora/error.h"
#include "velmora/font.h"
#include "velmora/move_input.h"

namespace velmora {

namespace {

constexpr char StandardInputLabel[] = "stdin";
constexpr std::uint64_t MiB = 1024 * 1024;

enum class Outcome { Written, Skipped, Failed };

struct LineResult {
  Outcome Result = Outcome::Written;
  std::string Note;  // a failure's reason, or a remark on a picture written
};

// Makes each worker's drawer, all sharing the read-only tables (the style's
// tiles) of one model made by the first worker that asks. Thread-safe.
class SharedDrawers {
 public:
  // Keeps a reference to look, so the request must outlive this object and its use by the workers.
  SharedDrawers(std::shared_ptr<const Font> font, const ResolvedRequest& look)
      : font_(std::move(font)), look_(look) {}

  std::unique_ptr<DiagramDrawer> Make() {
    // The lock covers making the model as well as copying from it: two workers asking at once must
    // not both fill model_. If making it throws, model_ stays empty and the next caller tries
    // again. The model itself never draws; workers get siblings of it.
    const std::lock_guard lock(mutex_);
    if (!model_) model_.emplace(font_, look_);
    return model_->Sibling();
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const Font> font_;
  const ResolvedRequest& look_;
  std::optional<DiagramDrawer> model_;
};

// References only: RunBatch owns what they name and joins the workers before any of it is
// destroyed.
struct Batch {
  const BatchRequest& Request;
  const OutputDirectory& Directory;
  const std::string& InputLabel;
  BatchSource& Source;
  BatchTally& Tally;
  ProgressDisplay& Display;
  SharedDrawers& Drawers;
};

// What a worker keeps from one picture to the next; made when first needed,
// and again after memory ran out.
struct WorkerState {
  std::unique_ptr<DiagramDrawer> Drawer;

  void Drop() { Drawer.reset(); }
};

// Draws and writes one entry, or says why not.
LineResult DrawEntry(WorkerState& state, const Batch& batch, const BatchEntry& entry) {
  const ResolvedRequest& look = batch.Request.Look;
  const std::string name = entry.Name + OutputExtension(look.Format);
  // Looked up before the position is parsed, so a line whose picture exists counts as skipped even
  // if its position is no longer valid.
  if (batch.Request.SkipExisting && batch.Directory.HoldsFile(name)) return {Outcome::Skipped, {}};
  std::string fen = entry.Position;
  std::optional<Move> lastMove = entry.LastMove;
  // "startpos" is no FEN, so it goes through ChoosePosition even without moves. The last move then
  // comes from the moves played and replaces the entry's own.
  if (!entry.Moves.empty() || fen == "startpos") {
    MoveInput input;
    input.Start = fen;
    input.Moves = entry.Moves;
    const ChosenPosition reached = ChoosePosition(input);
    fen = reached.Reached.Fen();
    lastMove = reached.LastMove;
  }
  const PositionOrProblem position = PositionOf(fen, look);
  if (!position.Position) return {Outcome::Failed, position.Problem};
  // Made only once a position has proved valid, and kept in state for the lines that follow.
  if (!state.Drawer) state.Drawer = batch.Drawers.Make();
  DiagramDrawer& drawer = *state.Drawer;
  // A picture's own last move is one of its overlays: the worker's drawer
  // draws it.
  Overlays overlays = OverlaysOf(look.Options);
  if (look.LastMoveAuto && lastMove) overlays.LastMove = MoveArrow(*lastMove);
  const std::vector<std::uint8_t> bytes = drawer.Draw(*position.Position, overlays);
  batch.Directory.Replace(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  // The picture is already in place here, so the line still counts as written and the remark goes
  // along as its note.
  if (const auto unexpected = drawer.UnexpectedByte()) {
    return {Outcome::Written, UnexpectedByteNote(*unexpected)};
  }
  return {};
}

// DrawEntry with its failures as the line's.
LineResult Attempt(WorkerState& state, const Batch& batch, const BatchEntry& entry) {
  try {
    return DrawEntry(state, batch, entry);
  } catch (const VelmoraError& error) {
    // Other errors concern the line alone, and the drawer is kept for the next one.
    if (error.Kind() == ErrorKind::OutOfMemory) state.Drop();
    return {Outcome::Failed, error.Message()};
  } catch (const std::bad_alloc&) {
    // What the worker holds goes, so that the next line finds room.
    state.Drop();
    return {Outcome::Failed, messages::OutOfMemory};
  }
}

void Count(const Batch& batch, const BatchEntry& entry, const LineResult& result) {
  // A note is reported whatever the outcome, as "games.txt:12: reason", or "stdin:12: reason" for
  // standard input.
  if (!result.Note.empty()) {
    batch.Display.Report(batch.InputLabel + ":" + std::to_string(entry.LineNumber) + ": " +
                         result.Note);
  }
  switch (result.Result) {
    case Outcome::Written: ++batch.Tally.Written; break;
    case Outcome::Skipped: ++batch.Tally.Skipped; break;
    case Outcome::Failed: ++batch.Tally.Failed; break;
  }
}

void Work(const Batch& batch) {
  WorkerState state;
  while (auto item = batch.Source.Next()) {
    // An entry may arrive from the source with a failure of its own; it is counted as failed
    // without being drawn.
    Count(batch, item->Entry,
          item->Failure.empty() ? Attempt(state, batch, item->Entry)
                                : LineResult{Outcome::Failed, item->Failure});
  }
}

// The number of lines to draw, for the progress line: known only for a file.
std::optional<std::uint64_t> TotalOf(const BatchRequest& request) {
  if (request.Input == StandardOutputName || request.Plies) return std::nullopt;
  // Opened a second time, so that counting takes nothing from the stream the workers read.
  InputFile input(request.Input);
  return CountShardEntries(input.Stream(), request.Part);
}

std::unique_ptr<InputFile> OpenInput(const std::string& path) {
  if (path == StandardOutputName)
    return std::make_unique<InputFile>(STDIN_FILENO, StandardInputLabel);
  return std::make_unique<InputFile>(path);
}

std::string Mebibytes(std::uint64_t bytes) {
  // Rounds up, so that a need is never understated: 28,582,912 bytes (27.3 MiB) gives "28 MiB".
  return std::to_string((bytes + MiB - 1) / MiB) + " MiB";
}

// The workers to run: as many as asked for that fit the memory allowed.
unsigned WorkersToRun(const BatchRequest& request, std::ostream& err) {
  const std::int32_t size = request.Look.Options.SquareSize;
  const std::uint64_t each = WorkerMemory(PictureSide(request.Look.Options));
  const std::string need =
      "a worker needs about " + Mebibytes(each) + " at " + std::to_string(size) + " px a square";
  // Must come before WorkersWithin, which answers 1 even when not a single worker fits.
  if (each > request.MaxMemory) {
    throw VelmoraError(ErrorKind::Range, "--max-memory: " + need + ", more than the " +
                                             Mebibytes(request.MaxMemory) + " allowed");
  }
  const unsigned workers = WorkersWithin(request.Jobs, request.MaxMemory, each);
  if (workers < request.Jobs && !request.Quiet) {
    err << "velmora: " << workers << " of " << request.Jobs << " workers run at once: " << need
        << ", and --max-memory allows " << Mebibytes(request.MaxMemory) << '\n';
  }
  return workers;
}

}  // namespace

std::uint64_t WorkerMemory(std::int32_t pictureSide) {
  // Measured (docs/velmora.md, "velmora batch"): the font, FreeType and the thread
  // take some MiB; every pixel of the picture at most 16 bytes in the
  // picture, its marks and arrows, the PNG rows and file, and the glyph
  // coverage of its cells (about 9 in large pictures).
  constexpr std::uint64_t Fixed = 12 * MiB;
  constexpr std::uint64_t PerPixel = 16;
  // A negative side counts as 0, since its conversion to unsigned would give a huge number.
  // Example: a side of 1000 takes 12 MiB + 16,000,000 = 28,582,912 bytes.
  const auto side = static_cast<std::uint64_t>(std::max(pictureSide, 0));
  return Fixed + PerPixel * side * side;
}

std::optional<std::uint64_t> ParseByteCount(std::string_view text) {
  constexpr std::string_view Units = "KMGT";
  unsigned shift = 0;
  if (!text.empty()) {
    const auto unit =
        Units.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text.back()))));
    if (unit != std::string_view::npos) {
      // K is at index 0 and shifts by 10, T at index 3 and shifts by 40. "2g" thus becomes 2 << 30
      // = 2,147,483,648.
      shift = 10 * static_cast<unsigned>(unit + 1);
      text.remove_suffix(1);
    }
  }
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // A unit without digits leaves an empty text and is refused, as is anything after the digits.
  // The limit is shifted down rather than the count up, so the overflow is seen before it happens:
  // with T, 16,777,215 is the largest count accepted.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || count == 0 ||
      count > std::numeric_limits<std::uint64_t>::max() >> shift) {
    return std::nullopt;
  }
  return count << shift;
}

std::uint64_t DefaultMaxMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // When the system cannot tell its memory, no limit applies.
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

unsigned WorkersWithin(unsigned jobs, std::uint64_t maxMemory, std::uint64_t workerMemory) {
  const std::uint64_t fitting = workerMemory == 0 ? jobs : maxMemory / workerMemory;
  // The upper bound is at least 1 even for 0 jobs, as clamp needs bounds in order. Example: 100
  // MiB at 28,582,912 bytes a worker fits 3, so 8 jobs become 3 and 2 stay 2.
  return static_cast<unsigned>(std::clamp<std::uint64_t>(fitting, 1, std::max(jobs, 1u)));
}

int RunBatch(const BatchRequest& request, std::ostream& err) {
  const std::time_t started = std::time(nullptr);
  const std::unique_ptr<InputFile> input = OpenInput(request.Input);
  const std::shared_ptr<const Font> font = Font::Load(request.Look.Options.Font);
  // Settled before the directory is made, so a limit too small for one worker leaves no new
  // directory behind.
  const unsigned jobs = WorkersToRun(request, err);
  const OutputDirectory directory(request.Directory);
  // The time was taken at the start, so only files last changed before this run are candidates.
  directory.RemoveStaleTemporaries(started, OutputExtensions());

  BatchSource source(input->Stream(), request.Part, request.Plies);
  // Made before the worker threads, because a thread inherits the signal mask of the one that
  // starts it. Declared after source and input, which the handler uses on another thread, so it is
  // destroyed, and its waiter joined, before they are.
  const StopSignals signals([&source, &input](int) {
    source.Stop();
    input->Interrupt();
  });
  const bool shown = !request.Quiet && ::isatty(STDERR_FILENO) == 1;
  BatchTally tally;
  ProgressDisplay display(err, tally, shown ? TotalOf(request) : std::nullopt, shown);
  SharedDrawers drawers(font, request.Look);
  const Batch batch{request, directory, input->Label(), source, tally, display, drawers};
  // One slot for each worker, written by that worker alone and read after the join, so no lock is
  // needed.
  std::vector<std::exception_ptr> failures(jobs);
  {
    // The jthreads join when this block ends; nothing below runs while a worker is still drawing.
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < jobs; ++i) {
      workers.emplace_back([&batch, &failures, i] {
        try {
          Work(batch);
        } catch (...) {
          // An exception leaving a thread's function would end the process, so it is carried over
          // to the calling thread.
          failures[i] = std::current_exception();
        }
      });
    }
  }
  display.Stop();
  // Only the failure of the lowest-numbered worker is raised, and no summary is printed then.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  input->RaiseIfFailed();
  const int signal = signals.Received();
  if (!request.Quiet) {
    if (signal != 0) display.Report(std::string("velmora: stopped by SIG") + sigabbrev_np(signal));
    display.Report(SummaryLine(tally.Written, tally.Skipped, tally.Failed, display.Seconds()));
  }
  // A signal decides the status even when lines have failed.
  if (signal != 0) return SignalStatus(signal);
  return tally.Failed == 0 ? SuccessStatus : FailureStatus;
}

}  // namespace velmora
