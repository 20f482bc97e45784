// The program run: from the command line to the exit status. Errors are not
// caught here; the caller at the top of the program reports them.
#pragma once

#include <string>
#include <vector>

#include "velmora2/run_log.h"
#include "velmora2/velmora.h"

namespace velmora {

inline constexpr char DefaultFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Draws the diagram; a placement byte the layout does not accept is then
// logged as "ERROR Unexpected character: #<byte>".
void DrawDiagram(TVelmora& diagram, RunLog& log);

// Runs one diagram job for the program file at executablePath with the
// command-line arguments (program name excluded), writing the run log into
// log, which the caller owns so that it can write out the log's last lines
// when the run fails. Returns the exit status of a complete run.
int RunVelmora(RunLog& log, const std::string& executablePath,
               const std::vector<std::string>& arguments);

}  // namespace velmora
