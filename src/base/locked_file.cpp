#include "base/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/error.h"
#include "base/messages.h"

namespace velmora {

namespace {

[[noreturn]] void RaiseCreationError(const std::string& path, int error) {
  throw VelmoraError(ErrorKind::FileCreation,
                     messages::FileMessage(messages::UnableToCreateFile, path, error));
}

[[noreturn]] void RaiseOpenError(const std::string& path, int error) {
  throw VelmoraError(ErrorKind::FileOpen,
                     messages::FileMessage(messages::UnableToOpenFile, path, error));
}

[[noreturn]] void RaiseWriteError() {
  throw VelmoraError(ErrorKind::Write, messages::StreamWrite);
}

// Only a regular file has bytes to drop; a device such as /dev/full is
// written as it is, and a new file is empty already.
bool HasBytesToDrop(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

}  // namespace

LockedFile LockedFile::Create(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.IsOpen()) RaiseCreationError(path, errno);
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) RaiseCreationError(path, errno);
  if (HasBytesToDrop(fd.Get()) && ::ftruncate(fd.Get(), 0) != 0) RaiseCreationError(path, errno);
  return LockedFile(std::move(fd));
}

void LockedFile::Write(const std::uint8_t* bytes, std::size_t count) {
  if (WriteAll(fd_.Get(), bytes, count) != 0) RaiseWriteError();
}

void LockedFile::Write(std::string_view bytes) {
  Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void LockedFile::Close() {
  if (fd_.Close() != 0) RaiseWriteError();
}

std::string ReadLockedFile(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen() || ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) RaiseOpenError(path, errno);
  std::string bytes;
  if (const int error = ReadAll(fd.Get(), bytes); error != 0) RaiseOpenError(path, error);
  return bytes;
}

}  // namespace velmora
