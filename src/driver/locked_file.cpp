/*
 * Reads and writes whole files under advisory flock locks, exclusive for writing and shared for
 * reading, and turns failed system calls into VelmoraError. A writer calls CreateLockedFile, then
 * WriteBytes as often as needed, then CloseLockedFile; the lock lasts as long as the descriptor in
 * LockedFile is open.
 */
#include "driver/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "driver/error.h"

namespace velmora {

namespace {

// The error number arrives as an argument because building the message may itself change errno.
[[noreturn]] void RaiseFileError(ErrorKind kind, const char* what, const std::string& path,
                                 int error) {
  throw VelmoraError(kind, std::string(what) + " \"" + path + "\": " + std::strerror(error));
}

[[noreturn]] void RaiseCreationError(const std::string& path, int error) {
  RaiseFileError(ErrorKind::FileCreation, "Unable to create file", path, error);
}

[[noreturn]] void RaiseOpenError(const std::string& path, int error) {
  RaiseFileError(ErrorKind::FileOpen, "Unable to open file", path, error);
}

[[noreturn]] void RaiseWriteError() { throw VelmoraError(ErrorKind::Write, "Stream write error"); }

// Only a regular file has bytes to drop; a device such as /dev/full is
// written as it is, and a new file is empty already.
bool HasBytesToDrop(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

}  // namespace

LockedFile::~LockedFile() {
  // A failure to close goes unreported here; CloseLockedFile is the way to learn of it.
  if (Fd >= 0) ::close(Fd);
}

void CreateLockedFile(LockedFile& file, const std::string& path) {
  // O_TRUNC is left out on purpose: emptying the file before the lock is held would destroy what
  // another process is still writing.
  file.Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (file.Fd < 0) RaiseCreationError(path, errno);
  // LOCK_NB makes a file locked elsewhere an immediate error instead of a wait.
  if (::flock(file.Fd, LOCK_EX | LOCK_NB) != 0) RaiseCreationError(path, errno);
  if (HasBytesToDrop(file.Fd) && ::ftruncate(file.Fd, 0) != 0) RaiseCreationError(path, errno);
}

void WriteBytes(LockedFile& file, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(file.Fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop for ever.
    if (written <= 0) RaiseWriteError();
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

void WriteBytes(LockedFile& file, std::string_view bytes) {
  WriteBytes(file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadLockedFile(const std::string& path) {
  LockedFile file;
  file.Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // The lock is tried only on an open descriptor, so errno belongs to whichever call failed.
  if (file.Fd < 0 || ::flock(file.Fd, LOCK_SH | LOCK_NB) != 0) RaiseOpenError(path, errno);
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t count = ::read(file.Fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) RaiseOpenError(path, errno);
    // Returning destroys the LockedFile, which closes the descriptor and releases the lock.
    if (count == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
}

void CloseLockedFile(LockedFile& file) {
  const int fd = file.Fd;
  // Cleared before closing, so that the destructor does not close the same number again when the
  // error below is thrown.
  file.Fd = -1;
  if (::close(fd) != 0) RaiseWriteError();
}

}  // namespace velmora
