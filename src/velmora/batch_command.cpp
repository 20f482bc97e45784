/*
 * Draws many positions into a directory, one picture file per entry, on several threads. The
 * workers pull entries from one shared source until it runs dry, and report into one shared tally
 * and display. A bad entry is counted and noted while the run goes on, whereas a problem during
 * setup ends it before any worker starts.
 */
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

#include "base/messages.h"
#include "velmora/batch_progress.h"
#include "velmora/batch_source.h"
#include "velmora/error.h"
#include "velmora/exit_status.h"
#include "velmora/font.h"

namespace velmora {

namespace {

constexpr char StandardInputLabel[] = "stdin";

enum class Outcome { Written, Skipped, Failed };

struct LineResult {
  Outcome Result = Outcome::Written;
  std::string Note;  // a failure's reason, or a remark on a picture written
};

// Follows symbolic links; a path that cannot be examined counts as not regular.
bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The input file; nothing for standard input.
std::unique_ptr<std::istream> OpenInput(const std::string& path) {
  // The same name stands for standard input here; the null result makes RunBatch read std::cin.
  if (path == StandardOutputName) return nullptr;
  struct stat status {};
  // A directory is turned away explicitly because on Linux opening one for reading can succeed and
  // fail only at the first read.
  int error = ::stat(path.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  auto input = std::make_unique<std::ifstream>();
  if (error == 0) {
    input->open(path, std::ios::binary);
    // The fallback keeps the error nonzero even if the stream failed without setting errno, so the
    // failure is still raised below.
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
LineResult DrawEntry(PictureDrawer& drawer, const BatchRequest& request, const BatchEntry& entry) {
  const std::string path =
      request.Directory + "/" + entry.Name + FormatExtension(request.Look.Format);
  // Tested before the position is parsed, so an entry whose picture exists is skipped even when
  // its position is bad.
  if (request.SkipExisting && IsRegularFile(path)) return {Outcome::Skipped, {}};
  const RenderRequest& look = request.Look;
  const PositionOrProblem position = PositionOf(entry.Position, look.Options, look.Lenient);
  if (!position.Position) return {Outcome::Failed, position.Problem};
  // Only a VelmoraError becomes a failed entry. Other exceptions pass through Work and end that
  // worker.
  try {
    WritePicture(path, drawer.Draw(*position.Position));
  } catch (const VelmoraError& error) {
    return {Outcome::Failed, error.Message()};
  }
  // Must follow Draw, since it describes the last drawing. The picture is kept and counts as
  // written, with the remark as its note.
  if (const auto unexpected = drawer.UnexpectedByte()) {
    return {Outcome::Written, UnexpectedByteNote(*unexpected)};
  }
  return {};
}

// What the workers share. Most members are references into RunBatch's frame, so the threads must
// be joined before it returns.
struct Batch {
  const BatchRequest& Request;
  std::shared_ptr<const Font> Typeface;
  std::string InputLabel;
  BatchSource& Source;
  BatchTally& Tally;
  ProgressDisplay& Display;
};

// A note is prefixed with its origin, as in "stdin:12: reason"; an entry without one changes only
// the tally.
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
  // Each worker has its own drawer, because a renderer serves one thread at a time; only the font
  // is shared.
  PictureDrawer drawer(batch.Typeface, batch.Request.Look);
  while (auto item = batch.Source.Next()) {
    // An item that already carries a failure from the source is counted without being drawn.
    LineResult result = item->Failure.empty()
                            ? DrawEntry(drawer, batch.Request, item->Entry)
                            : LineResult{Outcome::Failed, item->Failure};
    Count(batch, item->Entry, result);
  }
}

// The number of lines to draw, for the progress line: known only for a file.
std::optional<std::uint64_t> TotalOf(const BatchRequest& request) {
  // Counting consumes the input, so it is limited to regular files, and a second stream leaves the
  // batch's own reading position alone.
  if (request.Input == StandardOutputName || !IsRegularFile(request.Input)) return std::nullopt;
  std::ifstream input(request.Input, std::ios::binary);
  return CountShardEntries(input, request.Part);
}

}  // namespace

int RunBatch(const BatchRequest& request, std::ostream& err) {
  if (const auto problem = FormatProblem(request.Look)) {
    err << "velmora: " << *problem << '\n';
    return UsageStatus;
  }
  // Input and font come before the directory, so a wrong path for either leaves no new directory
  // behind.
  const std::unique_ptr<std::istream> file = OpenInput(request.Input);
  const std::shared_ptr<const Font> font = Font::Load(request.Look.Options.Font);
  CreateDirectory(request.Directory);

  const bool shown = !request.Quiet && ::isatty(STDERR_FILENO) == 1;
  BatchTally tally;
  ProgressDisplay display(err, tally, shown ? TotalOf(request) : std::nullopt, shown);
  BatchSource source(file ? *file : std::cin, request.Part);
  Batch batch{request, font, file ? request.Input : StandardInputLabel, source, tally, display};
  std::vector<std::jthread> workers;
  // A renderer that cannot be made (memory) ends its worker; the others go on.
  std::vector<std::exception_ptr> failures(request.Jobs);
  for (unsigned i = 0; i < request.Jobs; ++i) {
    // The index is captured by value, so each worker writes only its own slot and the slots need
    // no lock.
    workers.emplace_back([&batch, &failures, i] {
      try {
        Work(batch);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    });
  }
  // Destroying the jthreads joins them, so the failures and the tally are read below only after
  // the last worker has finished.
  workers.clear();
  display.Stop();
  // The lowest-numbered worker's exception is raised again, and then no summary is printed.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  if (!request.Quiet) {
    display.Report(SummaryLine(tally.Written, tally.Skipped, tally.Failed, display.Seconds()));
  }
  // Skipped entries do not spoil the status, but a single failed one does: 98 written and 2 failed
  // gives FailureStatus.
  return tally.Failed == 0 ? SuccessStatus : FailureStatus;
}

}  // namespace velmora
