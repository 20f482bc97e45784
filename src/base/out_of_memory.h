// Memory that cannot be had, as the library reports it at its public calls:
// the out-of-memory error "Out of memory" rather than std::bad_alloc, so a
// caller catches one error type for every failure.
#pragma once

#include <new>

#include "base/messages.h"
#include "velmora/error.h"

namespace velmora {

// work's result; std::bad_alloc from it becomes the out-of-memory error.
template <class Work>
decltype(auto) ReportingOutOfMemory(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    throw VelmoraError(ErrorKind::OutOfMemory, messages::OutOfMemory);
  }
}

}  // namespace velmora
