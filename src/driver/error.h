// The one error type of velmora2. A failure is raised where it is found, as a
// VelmoraError carrying its kind, its message and the call chain at the point
// of raising; nothing inside the system catches it. The top of the program
// turns it into the abnormal-end report (WriteAbnormalEndReport) and exit
// status 217.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace velmora {

enum class ErrorKind {
  FileOpen,
  FileCreation,
  InputOutput,
  Conversion,
  Write,
  OutOfMemory,
  Range,
};

constexpr int AbnormalEndStatus = 217;

// The name of a kind as the report's second line shows it.
const char* ErrorKindName(ErrorKind kind);

class VelmoraError : public std::exception {
 public:
  VelmoraError(ErrorKind kind, std::string message);

  ErrorKind Kind() const { return kind_; }
  const std::string& Message() const { return message_; }
  // Code addresses from the raising point outwards; the first is where the
  // error was raised.
  const std::vector<std::uintptr_t>& CallChain() const { return callChain_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  ErrorKind kind_;
  std::string message_;
  std::vector<std::uintptr_t> callChain_;
};

// The report text: "An unhandled exception occurred at $<address>:", the
// kind and message, one "  $<address>" line per call-chain entry, and an
// empty line. Addresses are 16 upper-case hex digits.
std::string AbnormalEndReport(const VelmoraError& error);

// Writes the report to the given file descriptor (standard error at the top).
void WriteAbnormalEndReport(const VelmoraError& error, int fd);

}  // namespace velmora
