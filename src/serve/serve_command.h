// `velmora serve`: its command line (CLI11), the service started on it, and
// the wait for SIGTERM or SIGINT, after which the service stops accepting,
// finishes what is in flight within the grace period and the command returns
// 0. The first line on out is the address listened on ("listening on
// http://127.0.0.1:8080"); failures go to err as "velmora serve: <message>".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmora {

// arguments after "serve". programDirectory, ending in "/", is where the
// shipped fonts are. Returns the exit statuses of velmora/exit_status.h.
// Blocks SIGTERM, SIGINT and SIGPIPE in the calling thread (and the threads
// it starts) and serves until one of the first two arrives.
int RunServeCommand(const std::vector<std::string>& arguments, const std::string& programDirectory,
                    std::ostream& out, std::ostream& err);

}  // namespace velmora
