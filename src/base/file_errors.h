// The failures of the file facilities of base, raised with the messages of
// messages.h.
#pragma once

#include <string>

namespace velmora {

// File-creation error "Unable to create file "<path>": <the system's text>".
[[noreturn]] void RaiseCreationError(const std::string& path, int error);

// File-open error "Unable to open file "<path>": <reason>".
[[noreturn]] void RaiseOpenError(const std::string& path, const char* reason);
[[noreturn]] void RaiseOpenError(const std::string& path, int error);

// Write error "Stream write error", keeping the errno for callers that name
// it.
[[noreturn]] void RaiseWriteError(int error);

}  // namespace velmora
