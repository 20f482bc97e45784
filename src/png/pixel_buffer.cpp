/*
 * Allocates zeroed pixel memory with calloc and turns its null result into an exception, as calloc
 * itself throws nothing.
 */
#include "png/pixel_buffer.h"

#include "base/error.h"
#include "base/messages.h"

namespace velmora {

PixelBuffer AllocatePixelBuffer(std::uint64_t byteCount) {
  PixelBuffer buffer(static_cast<std::uint8_t*>(std::calloc(byteCount, 1)));
  if (!buffer) throw VelmoraError(ErrorKind::OutOfMemory, messages::OutOfMemory);
  return buffer;
}

}  // namespace velmora
