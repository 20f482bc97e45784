// The velmora command: its command line (CLI11) turned into a render or
// check-font request and run. Everything the command reports goes to out
// (help, version, the check-font table) and err (messages beginning
// "velmora: "); a picture for standard output is written to its descriptor.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmora {

// arguments without the program's name. programDirectory, ending in "/",
// is where the shipped fonts are. Returns the exit status of exit_status.h;
// catches every VelmoraError and std::bad_alloc.
int RunVelmoraCommand(const std::vector<std::string>& arguments,
                      const std::string& programDirectory, std::ostream& out, std::ostream& err);

}  // namespace velmora
