// How a failed velmora2 run ends: the report on standard error and exit
// status 217.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace velmora {

constexpr int AbnormalEndStatus = 217;

using CallChain = std::vector<std::uintptr_t>;

// The code addresses of the caller and its callers, outwards: what the
// report shows, taken where the run's failure is caught (errors carry no
// call chain of their own, since the library's other users have no use
// for one).
CallChain CallChainHere();

// The report text: "An unhandled exception occurred at $<address>:" with
// the chain's first address, the kind and message, one "  $<address>" line
// per call-chain entry, and an empty line. Addresses are 16 upper-case hex
// digits.
std::string AbnormalEndReport(const VelmoraError& error, const CallChain& chain);

// Writes the report to the given file descriptor (standard error at the top);
// a descriptor that takes nothing leaves it unwritten, there being nowhere
// else to report to.
void WriteAbnormalEndReport(const VelmoraError& error, const CallChain& chain, int fd);

}  // namespace velmora
