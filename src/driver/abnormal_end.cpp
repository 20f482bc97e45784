/*
 * Builds the whole report of a failed run in memory first, then hands it to WriteAll in one call.
 */
#include "driver/abnormal_end.h"

#include <cstdio>

#include "base/file_descriptor.h"

namespace velmora {

namespace {

std::string HexAddress(std::uintptr_t address) {
  // Sixteen digits and the terminating null fill the 17 characters exactly: 0x4010A0 becomes
  // 00000000004010A0.
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(address));
  return text;
}

}  // namespace

std::string AbnormalEndReport(const VelmoraError& error) {
  const auto& chain = error.CallChain();
  std::string report = "An unhandled exception occurred at $";
  // An empty chain shows address zero; otherwise the first entry appears here and again in the
  // list.
  report += HexAddress(chain.empty() ? 0 : chain.front()) + ":\n";
  report += std::string(ErrorKindName(error.Kind())) + ": " + error.Message() + "\n";
  for (const std::uintptr_t address : chain) {
    report += "  $" + HexAddress(address) + "\n";
  }
  report += "\n";
  return report;
}

void WriteAbnormalEndReport(const VelmoraError& error, int fd) {
  const std::string report = AbnormalEndReport(error);
  WriteAll(fd, report.data(), report.size());
}

}  // namespace velmora
