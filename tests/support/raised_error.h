// Test support: the whole VelmoraError a call raised, so that a test can check
// its kind as well as its message.
#pragma once

#include <gtest/gtest.h>

#include "driver/error.h"

namespace velmora::testing {

// The error the body raised; a test failure when it raised none.
template <typename Body>
VelmoraError RaisedBy(Body body) {
  try {
    body();
  } catch (const VelmoraError& error) {
    return error;
  }
  ADD_FAILURE() << "no error raised";
  return VelmoraError(ErrorKind::Range, "no error raised");
}

}  // namespace velmora::testing
