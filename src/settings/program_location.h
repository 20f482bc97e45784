// Where the running program file is. The companion files (run log, settings,
// default picture) are derived from this path; it is read from the link
// "/proc/self/exe", so a symbolic link used to start the program is already
// resolved. The name the program was started under is never used.
#pragma once

#include <string>

namespace velmora {

// The absolute path of the program file, whole however long; empty when the
// link cannot be read or does not name an absolute path.
std::string ExecutablePath();

// The same rule for any link: its target when readable, non-empty and
// absolute, else empty.
std::string AbsoluteLinkTarget(const std::string& link);

}  // namespace velmora
