// The one error type of the library and the programs on it. A failure is
// raised where it is found, as a VelmoraError carrying its kind and its
// message (a sentence naming the input at fault and the reason); only the top
// of each program or front end catches it and turns it into its own form
// (an exit status, an HTTP status, a Python exception). Memory that cannot
// be had is the kind OutOfMemory wherever the library finds it.
#pragma once

#include <exception>
#include <string>

#include "velmora/export.h"

namespace velmora {

enum class ErrorKind {
  FileOpen,      // a file (a font, settings, an input) that cannot be read
  FileCreation,  // a file that cannot be created or replaced
  InputOutput,   // a directory or device that fails
  Conversion,    // a text that is not what it must be (a colour, a square, a FEN)
  Write,         // bytes that cannot be written whole
  OutOfMemory,
  Range,  // a number outside what is allowed (a square size, a count)
};

// The name of a kind, such as "FileCreationError".
VELMORA_API const char* ErrorKindName(ErrorKind kind);

class VELMORA_API VelmoraError : public std::exception {
 public:
  VelmoraError(ErrorKind kind, std::string message);

  ErrorKind Kind() const { return kind_; }
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  ErrorKind kind_;
  std::string message_;
};

}  // namespace velmora
