/*
 * Builds and throws the file errors of base, so that a caller hands over only a path and an errno
 * or a ready-made reason.
 */
#include "base/file_errors.h"

#include <cstring>

#include "base/error.h"
#include "base/messages.h"

namespace velmora {

void RaiseCreationError(const std::string& path, int error) {
  throw VelmoraError(ErrorKind::FileCreation,
                     messages::FileMessage(messages::UnableToCreateFile, path, error));
}

void RaiseOpenError(const std::string& path, const char* reason) {
  throw VelmoraError(ErrorKind::FileOpen,
                     messages::FileMessage(messages::UnableToOpenFile, path, reason));
}

// Turns the errno into text and passes it on, so both overloads share one throw.
void RaiseOpenError(const std::string& path, int error) {
  RaiseOpenError(path, std::strerror(error));
}

void RaiseWriteError(int error) { throw WriteFailure(error); }

}  // namespace velmora
