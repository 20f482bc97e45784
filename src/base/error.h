// The base layer's code names the error type by this header; it is public,
// in velmora/error.h.
#pragma once

#include "velmora/error.h"
