/*
 * Joins an error's kind and message into one string, so a single equality check covers both;
 * exceptions other than VelmoraError pass through.
 */
#include "support/error_assertions.h"

namespace velmora::testing {

std::string ErrorText(ErrorKind kind, const std::string& message) {
  return std::string(ErrorKindName(kind)) + ": " + message;
}

std::string RaisedErrorText(const std::function<void()>& body) {
  try {
    body();
  } catch (const VelmoraError& error) {
    return ErrorText(error.Kind(), error.Message());
  }
  return "no error";
}

}  // namespace velmora::testing
