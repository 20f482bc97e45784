// `velmora batch`: every line of an input (batch_input.h) drawn into a
// directory, by worker threads that share one Font and each own a
// DiagramDrawer (for PNG a Renderer, with its FreeType face and glyph cache,
// and a PngWriter), and take the next line when they are free. A line that cannot be drawn or
// written, out of memory included, is reported as "INPUT:LINE: reason" and the others go on.
// Pictures are entries of the directory, replaced whole (base/output_directory.h); the temporary
// files a killed batch left there are removed first. SIGINT and SIGTERM stop handing out lines: the
// pictures begun are finished, the summary printed, and the batch ends with the signal's status.

#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/batch_input.h"
#include "cli/render_command.h"

namespace velmora {

struct BatchRequest {
  ResolvedRequest Look;            // the style and checks of every line
  std::string Input;               // a file, or StandardOutputName ("-") for standard input
  std::optional<PlyChoice> Plies;  // a PGN input: the positions of each game to draw
  std::string Directory;           // created when missing
  unsigned Jobs = 1;               // worker threads, at least 1
  Shard Part;
  bool SkipExisting = false;  // leave a line whose picture exists alone
  bool Quiet = false;         // no progress line and no summary
  // What the workers may take together, in bytes; fewer run at once when
  // Jobs of them would need more.
  std::uint64_t MaxMemory = std::numeric_limits<std::uint64_t>::max();
};

// About what one worker takes for pictures of that many pixels a side, in
// bytes: its picture, PNG writer and glyph coverage, and its font face.
std::uint64_t WorkerMemory(std::int32_t pictureSide);

// A number of bytes: digits, optionally followed by K, M, G or T (powers of
// 1024, either case); nothing for any other text, 0 or an overflow.
std::optional<std::uint64_t> ParseByteCount(std::string_view text);

// What --max-memory is without the option: half the machine's memory.
std::uint64_t DefaultMaxMemory();

// How many of jobs workers fit within maxMemory, at least 1.
unsigned WorkersWithin(unsigned jobs, std::uint64_t maxMemory, std::uint64_t workerMemory);

// The exit status: 0 when every line of the shard was written or skipped,
// 1 when any failed, 128 + the signal's number when stopped by one. Raises
// "Unable to open file ..." (file-open error) for an input that cannot be
// read (also later, when a read fails), "Could not create directory ..."
// (input/output error), "Unable to load font ..." (file-open error) and the
// range error "--max-memory: ..." when one worker needs more than MaxMemory,
// before any line is drawn.
int RunBatch(const BatchRequest& request, std::ostream& err);

}  // namespace velmora
