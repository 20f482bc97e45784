// How a failed velmora2 run ends: the report on standard error and exit
// status 217.
#pragma once

#include <string>

#include "base/error.h"

namespace velmora {

constexpr int AbnormalEndStatus = 217;

// The report text: "An unhandled exception occurred at $<address>:", the
// kind and message, one "  $<address>" line per call-chain entry, and an
// empty line. Addresses are 16 upper-case hex digits.
std::string AbnormalEndReport(const VelmoraError& error);

// Writes the report to the given file descriptor (standard error at the top);
// a descriptor that takes nothing leaves it unwritten, there being nowhere
// else to report to.
void WriteAbnormalEndReport(const VelmoraError& error, int fd);

}  // namespace velmora
