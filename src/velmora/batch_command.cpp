#include "velmora/batch_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/messages.h"
#include "diagram/font_face.h"
#include "diagram/glyph_grid.h"
#include "velmora/batch_progress.h"
#include "velmora/batch_source.h"
#include "velmora/exit_status.h"
#include "velmora/fen_check.h"

namespace velmora {

namespace {

constexpr char StandardInputLabel[] = "stdin";

enum class Outcome { Written, Skipped, Failed };

struct LineResult {
  Outcome Result = Outcome::Written;
  std::string Note;  // a failure's reason, or a remark on a picture written
};

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The input file; nothing for standard input.
std::unique_ptr<std::istream> OpenInput(const std::string& path) {
  if (path == StandardOutputName) return nullptr;
  struct stat status {};
  int error = ::stat(path.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  auto input = std::make_unique<std::ifstream>();
  if (error == 0) {
    input->open(path, std::ios::binary);
    if (!*input) error = errno != 0 ? errno : EIO;
  }
  if (error != 0) {
    throw VelmoraError(ErrorKind::FileOpen,
                       messages::FileMessage(messages::UnableToOpenFile, path, error));
  }
  return input;
}

void CreateDirectory(const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error || !std::filesystem::is_directory(directory)) {
    throw VelmoraError(ErrorKind::InputOutput,
                       messages::PathMessage(messages::CouldNotCreateDirectory, directory) +
                           (error ? ": " + error.message() : std::string()));
  }
}

// Draws and writes one entry, or says why not.
// What a worker keeps for all its lines.
struct Worker {
  BoardRenderer Renderer;
  PngEncoder Encoder;
  std::vector<std::uint8_t> File;
};

LineResult DrawEntry(Worker& worker, const BatchRequest& request, const BatchEntry& entry) {
  const std::string path = request.Directory + "/" + entry.Name + ".png";
  if (request.SkipExisting && IsRegularFile(path)) return {Outcome::Skipped, {}};
  const RenderRequest& look = request.Look;
  if (!look.Lenient) {
    if (const auto problem = CheckFen(entry.Position)) {
      return {Outcome::Failed, "invalid FEN: " + problem->Message};
    }
  }
  SideToMove side = SideToMove::None;
  if (look.SideToMove) {
    const auto given = FenSideToMove(entry.Position);
    if (!given) return {Outcome::Failed, SideToMoveProblem(entry.Position)};
    side = *given;
  }
  const BoardPicture& picture = worker.Renderer.Render(FenWord(entry.Position, 1), side);
  try {
    EncodePicture(worker.Renderer, picture, look.Rgba, worker.Encoder, worker.File);
    WritePicture(path, worker.File);
  } catch (const VelmoraError& error) {
    return {Outcome::Failed, error.Message()};
  }
  if (!picture.UnexpectedChar) return {};
  return {Outcome::Written, "the placement stops at the unexpected character #" +
                                std::to_string(*picture.UnexpectedChar) +
                                "; the squares before it are drawn"};
}

struct Batch {
  const BatchRequest& Request;
  std::string InputLabel;
  BatchSource& Source;
  BatchTally& Tally;
  ProgressDisplay& Display;
};

void Count(Batch& batch, const BatchEntry& entry, const LineResult& result) {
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

void Work(Batch& batch) {
  Worker worker{BoardRenderer(batch.Request.Look.Style), {}, {}};
  while (auto item = batch.Source.Next()) {
    LineResult result = item->Failure.empty()
                            ? DrawEntry(worker, batch.Request, item->Entry)
                            : LineResult{Outcome::Failed, item->Failure};
    Count(batch, item->Entry, result);
  }
}

// The number of lines to draw, for the progress line: known only for a file.
std::optional<std::uint64_t> TotalOf(const BatchRequest& request) {
  if (request.Input == StandardOutputName || !IsRegularFile(request.Input)) return std::nullopt;
  std::ifstream input(request.Input, std::ios::binary);
  return CountShardEntries(input, request.Part);
}

}  // namespace

int RunBatch(const BatchRequest& request, std::ostream& err) {
  const std::unique_ptr<std::istream> file = OpenInput(request.Input);
  // Drawing would quietly leave out the glyphs of a font it cannot load.
  { const FontFace face(request.Look.Style.FontPath); }
  CreateDirectory(request.Directory);

  const bool shown = !request.Quiet && ::isatty(STDERR_FILENO) == 1;
  BatchTally tally;
  ProgressDisplay display(err, tally, shown ? TotalOf(request) : std::nullopt, shown);
  BatchSource source(file ? *file : std::cin, request.Part);
  Batch batch{request, file ? request.Input : StandardInputLabel, source, tally, display};
  std::vector<std::jthread> workers;
  // A renderer that cannot be made (memory) ends its worker; the others go on.
  std::vector<std::exception_ptr> failures(request.Jobs);
  for (unsigned i = 0; i < request.Jobs; ++i) {
    workers.emplace_back([&batch, &failures, i] {
      try {
        Work(batch);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    });
  }
  workers.clear();
  display.Stop();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  if (!request.Quiet) {
    display.Report(SummaryLine(tally.Written, tally.Skipped, tally.Failed, display.Seconds()));
  }
  return tally.Failed == 0 ? SuccessStatus : FailureStatus;
}

}  // namespace velmora
