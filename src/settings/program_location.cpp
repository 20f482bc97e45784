#include "settings/program_location.h"

#include <unistd.h>

#include <vector>

namespace velmora {

std::string AbsoluteLinkTarget(const std::string& link) {
  // readlink does not say whether it cut the target; grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string target(buffer.data(), static_cast<std::size_t>(length));
      return target.front() == '/' ? target : std::string();
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutablePath() { return AbsoluteLinkTarget("/proc/self/exe"); }

}  // namespace velmora
