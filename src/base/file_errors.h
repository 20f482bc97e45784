// The failures of the file facilities of base, raised with the messages of
// messages.h.
#pragma once

#include <string>

#include "base/error.h"
#include "base/messages.h"

namespace velmora {

// File-creation error "Unable to create file "<path>": <the system's text>".
[[noreturn]] void RaiseCreationError(const std::string& path, int error);

// File-open error "Unable to open file "<path>": <reason>".
[[noreturn]] void RaiseOpenError(const std::string& path, const char* reason);
[[noreturn]] void RaiseOpenError(const std::string& path, int error);

// The write error "Stream write error", keeping the errno that its fixed
// text leaves out for a caller that names it. Caught as a VelmoraError it
// is that error; built inline, so that the call chain begins where it is
// raised.
class WriteFailure : public VelmoraError {
 public:
  __attribute__((always_inline)) explicit WriteFailure(int error)
      : VelmoraError(ErrorKind::Write, messages::StreamWrite), error_(error) {}
  int SystemError() const { return error_; }

 private:
  int error_;
};

// Raises the WriteFailure of the errno.
[[noreturn]] void RaiseWriteError(int error);

}  // namespace velmora
