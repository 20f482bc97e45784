/*
 * Collects the return addresses of the running call chain and formats them with an error into the
 * report of a failed run, which is then written to a descriptor.
 */
#include "velmora2/abnormal_end.h"

#include <execinfo.h>

#include <cstdio>

#include "base/file_descriptor.h"

namespace velmora {

namespace {

constexpr int MaxCallChain = 64;

std::string HexAddress(std::uintptr_t address) {
  // Sixteen digits and the terminating null fill the buffer exactly.
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(address));
  return text;
}

}  // namespace

// Not inlined, so that frame 0 of the backtrace is this function and frame 1
// its caller.
__attribute__((noinline)) CallChain CallChainHere() {
  void* frames[MaxCallChain];
  const int count = backtrace(frames, MaxCallChain);
  CallChain chain;
  // Frame 0 is skipped, so at most 63 addresses are kept.
  for (int i = 1; i < count; ++i) chain.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
  return chain;
}

std::string AbnormalEndReport(const VelmoraError& error, const CallChain& chain) {
  std::string report = "An unhandled exception occurred at $";
  // An empty chain gives sixteen zeros. Otherwise the first address appears twice, here and in the
  // list below.
  report += HexAddress(chain.empty() ? 0 : chain.front()) + ":\n";
  report += std::string(ErrorKindName(error.Kind())) + ": " + error.Message() + "\n";
  for (const std::uintptr_t address : chain) {
    report += "  $" + HexAddress(address) + "\n";
  }
  report += "\n";
  return report;
}

void WriteAbnormalEndReport(const VelmoraError& error, const CallChain& chain, int fd) {
  const std::string report = AbnormalEndReport(error, chain);
  WriteAll(fd, report.data(), report.size());
}

}  // namespace velmora
