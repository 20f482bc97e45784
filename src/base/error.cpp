/*
 * Maps each error kind to a fixed name and builds the exception that carries a kind together with
 * its message.
 */
#include "base/error.h"

namespace velmora {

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
  // Reached only when kind holds a value that no case above lists.
  return "Error";
}

VelmoraError::VelmoraError(ErrorKind kind, std::string message)
    : kind_(kind), message_(std::move(message)) {}

}  // namespace velmora
