/*
 * Gives callers the library's version text, taken from the VELMORA_VERSION macro.
 */
#include "velmora/version.h"

namespace velmora {

const char* LibraryVersion() { return VELMORA_VERSION; }

}  // namespace velmora
