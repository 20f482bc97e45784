// The library's version: the macros for the preprocessor of a program built
// against the headers, LibraryVersion for the library it runs with (the two
// differ when a program meets another build of the shared library).
#pragma once

#include "velmora/export.h"

#define VELMORA_VERSION_MAJOR 1
#define VELMORA_VERSION_MINOR 0
#define VELMORA_VERSION_PATCH 0
#define VELMORA_VERSION "1.0.0"

namespace velmora {

// "MAJOR.MINOR.PATCH" of the library linked in; never null, never freed.
VELMORA_API const char* LibraryVersion();

}  // namespace velmora
