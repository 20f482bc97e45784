// `velmora batch`: every line of an input (batch_input.h) drawn into a
// directory, by worker threads that share one Font and each own a
// PictureDrawer (for PNG a Renderer, with its FreeType face and glyph cache,
// and a PngWriter), and take the next line when they are free. A line that
// cannot be drawn or written is reported as "INPUT:LINE: reason" and the
// others go on; pictures are replaced whole.
#pragma once

#include <ostream>
#include <string>

#include "velmora/batch_input.h"
#include "velmora/render_command.h"

namespace velmora {

struct BatchRequest {
  RenderRequest Look;      // the style and checks of every line; Fen and Output unused
  std::string Input;       // a file, or StandardOutputName ("-") for standard input
  std::string Directory;   // created when missing
  unsigned Jobs = 1;       // worker threads, at least 1
  Shard Part;
  bool SkipExisting = false;  // leave a line whose picture exists alone
  bool Quiet = false;         // no progress line and no summary
};

// The exit status: 0 when every line of the shard was written or skipped,
// 1 when any failed, 2 for options that do not go with the format. Raises
// "Unable to open file ..." (file-open error) for an input that cannot be
// read, "Could not create directory ..." (input/output error) and "Unable to
// load font ..." (file-open error) before any line is drawn.
int RunBatch(const BatchRequest& request, std::ostream& err);

}  // namespace velmora
