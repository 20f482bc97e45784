/*
 * Joins error texts from their parts: an errno becomes the system's text, then follows the quoted
 * path; paths and user text go in unescaped.
 */
#include "base/messages.h"

#include <cstring>

namespace velmora::messages {

std::string FileMessage(const char* what, const std::string& path, int error) {
  // The next strerror call may overwrite this text, so it is copied into the result here.
  return FileMessage(what, path, std::strerror(error));
}

std::string FileMessage(const char* what, const std::string& path, const char* reason) {
  return PathMessage(what, path) + ": " + reason;
}

std::string PathMessage(const char* what, const std::string& path) {
  return std::string(what) + " \"" + path + '"';
}

std::string Quoted(std::string_view text) {
  // Appended piece by piece: GCC 12 warns of a false overlap in "'" + text.
  std::string quoted(1, '\'');
  quoted.append(text).push_back('\'');
  return quoted;
}

std::string InvalidInteger(const std::string& text) {
  // Empty text still shows, as a bare pair of quotes.
  return '"' + text + "\" is an invalid integer";
}

}  // namespace velmora::messages
