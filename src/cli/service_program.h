// `velmora serve` runs the service's own program, velmora-serve, kept beside
// velmora: its libraries (libmicrohttpd and the TLS stack under it) then load
// only for the service, never for a render or a batch. The process stays the
// same one (exec), so its id, its signals and its standard streams are the
// user's as if the service ran in velmora itself.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmora {

// The service's program in programDirectory (ending in "/").
std::string ServiceProgramPath(const std::string& programDirectory);

// Replaces this process with program, given arguments (those after "serve").
// Returns only when that fails: it writes "velmora serve: <reason>" to err
// and returns FailureStatus.
int RunServiceProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& err);

}  // namespace velmora
