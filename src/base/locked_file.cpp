#include "base/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_errors.h"

namespace velmora {

namespace {

bool IsFifo(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

}  // namespace

std::optional<LockedFile> LockedFile::OpenExisting(const std::string& path) {
  // Write-only: a FIFO opened for reading too would have a reader for as
  // long as the writer lives, so that its bytes would go nowhere, or fill
  // the pipe and block for ever, without a failure.
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.IsOpen() && errno == ENOENT) return std::nullopt;
  if (!fd.IsOpen() && errno == ENXIO && IsFifo(path)) {
    throw VelmoraError(ErrorKind::FileCreation,
                       messages::FileMessage(messages::UnableToCreateFile, path,
                                             messages::NoFifoReader));
  }
  if (!fd.IsOpen()) RaiseCreationError(path, errno);
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) RaiseCreationError(path, errno);
  return LockedFile(std::move(fd));
}

void LockedFile::MakeBlocking() {
  const int flags = ::fcntl(fd_.Get(), F_GETFL);
  if (flags == -1 || ::fcntl(fd_.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1) RaiseWriteError(errno);
}

void LockedFile::Empty() {
  // The file offset does not move, so Write starts at byte 0 only if nothing was written before
  // Empty.
  if (::ftruncate(fd_.Get(), 0) != 0) RaiseWriteError(errno);
}

void LockedFile::Write(const std::uint8_t* bytes, std::size_t count) {
  if (const int error = WriteAllWithoutSigpipe(fd_.Get(), bytes, count); error != 0) {
    RaiseWriteError(error);
  }
}

void LockedFile::Write(std::string_view bytes) {
  Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void LockedFile::Close() {
  if (const int error = fd_.Close(); error != 0) RaiseWriteError(error);
}

}  // namespace velmora
