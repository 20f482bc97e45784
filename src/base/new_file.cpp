#include "base/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/file_descriptor.h"

namespace velmora {

NewFileOutcome LinkNewFile(int directoryFd, const std::string& name, std::string_view bytes) {
  using Step = NewFileOutcome::Step;
  FileDescriptor fd(::openat(directoryFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!fd.IsOpen()) return {Step::Create, errno};
  if (const int error = WriteAll(fd.Get(), bytes.data(), bytes.size()); error != 0) {
    return {Step::Write, error};
  }
  // An unnamed file is linked through its /proc entry; linking it by its
  // descriptor alone (AT_EMPTY_PATH) needs a privilege.
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd.Get());
  if (::linkat(AT_FDCWD, self, directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return {Step::Link, errno};
  }
  if (const int error = fd.Close(); error != 0) return {Step::Write, error};
  return {};
}

}  // namespace velmora
