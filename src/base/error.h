// The one error type of the system. A failure is raised where it is found, as
// a VelmoraError carrying its kind, its message and the call chain at the
// point of raising; only the top of each program catches it.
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

// The name of a kind, such as "FileCreationError".
const char* ErrorKindName(ErrorKind kind);

class VelmoraError : public std::exception {
 public:
  // systemError: the errno behind the failure, when its message leaves it
  // out (velmora2's fixed texts), for a caller that names it; else 0.
  VelmoraError(ErrorKind kind, std::string message, int systemError = 0);

  ErrorKind Kind() const { return kind_; }
  const std::string& Message() const { return message_; }
  int SystemError() const { return systemError_; }
  // Code addresses from the raising point outwards; the first is where the
  // error was raised.
  const std::vector<std::uintptr_t>& CallChain() const { return callChain_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  ErrorKind kind_;
  std::string message_;
  int systemError_ = 0;
  std::vector<std::uintptr_t> callChain_;
};

}  // namespace velmora
