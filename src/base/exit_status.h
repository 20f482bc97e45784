// The exit statuses of the velmora command, and which errors are the user's.
#pragma once

#include "base/error.h"

namespace velmora {

inline constexpr int SuccessStatus = 0;
// A file that cannot be read or written, a font that cannot be loaded.
inline constexpr int FailureStatus = 1;
// A command line, FEN or settings value that is not what it must be.
inline constexpr int UsageStatus = 2;

// Conversion and range errors come from values the user gave (a colour or a
// square size in a settings file); everything else is a failure.
constexpr int ExitStatusOf(ErrorKind kind) {
  return kind == ErrorKind::Conversion || kind == ErrorKind::Range ? UsageStatus : FailureStatus;
}

}  // namespace velmora
