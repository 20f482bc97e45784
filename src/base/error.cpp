#include "base/error.h"

#include <execinfo.h>

namespace velmora {

namespace {

constexpr int MaxCallChain = 64;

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
  return "Error";
}

// Not inlined, so that frame 0 of the backtrace is this constructor and
// frame 1 the raising point.
__attribute__((noinline)) VelmoraError::VelmoraError(ErrorKind kind, std::string message)
    : kind_(kind), message_(std::move(message)) {
  void* frames[MaxCallChain];
  const int count = backtrace(frames, MaxCallChain);
  for (int i = 1; i < count; ++i) {
    callChain_.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
  }
}

}  // namespace velmora
