/*
 * Follows a link through ReadLink and turns an unreadable, empty or relative target into an empty
 * string.
 */
#include "settings/program_location.h"

#include "base/filesystem.h"

namespace velmora {

std::string AbsoluteLinkTarget(const std::string& link) {
  const std::optional<std::string> target = ReadLink(link);
  return target && !target->empty() && target->front() == '/' ? *target : std::string();
}

std::string ExecutablePath() { return AbsoluteLinkTarget("/proc/self/exe"); }

}  // namespace velmora
