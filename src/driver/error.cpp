/*
 * Captures the call chain while an error is being constructed and later turns the error into the
 * text that ends a failed run. The addresses travel inside the VelmoraError, so the report can be
 * made far from the raising point, after the stack has been unwound.
 */
#include "driver/error.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>

namespace velmora {

namespace {

constexpr int MaxCallChain = 64;

std::string HexAddress(std::uintptr_t address) {
  char text[17];
  // The cast makes the argument fit %llX whatever integer type uintptr_t is.
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(address));
  return text;
}

}  // namespace

const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::FileOpen: return "FileOpenError";
    case ErrorKind::FileCreation: return "FileCreationError";
    case ErrorKind::InputOutput: return "InputOutputError";
    case ErrorKind::Conversion: return "ConversionError";
    case ErrorKind::Write: return "WriteError";
    case ErrorKind::OutOfMemory: return "OutOfMemoryError";
    case ErrorKind::Range: return "RangeError";
  }
  // Reached only by a value that is none of the enumerators.
  return "Error";
}

// Not inlined, so that frame 0 of the backtrace is this constructor and
// frame 1 the raising point.
__attribute__((noinline)) VelmoraError::VelmoraError(ErrorKind kind, std::string message)
    : kind_(kind), message_(std::move(message)) {
  void* frames[MaxCallChain];
  const int count = backtrace(frames, MaxCallChain);
  // Starting at 1 makes the first stored address the one the report's opening line shows.
  for (int i = 1; i < count; ++i) {
    callChain_.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
  }
}

std::string AbnormalEndReport(const VelmoraError& error) {
  const auto& chain = error.CallChain();
  std::string report = "An unhandled exception occurred at $";
  // backtrace may yield no caller; the address is then printed as sixteen zeros.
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
  std::size_t done = 0;
  while (done < report.size()) {
    // A write may take only part of the text, so each round continues after the bytes already
    // accepted.
    const ssize_t written = ::write(fd, report.data() + done, report.size() - done);
    if (written <= 0) return;  // nowhere left to report to
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace velmora
