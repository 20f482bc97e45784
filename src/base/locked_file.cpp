#include "base/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_errors.h"
#include "base/messages.h"

namespace velmora {

namespace {

// A directory keeps the system's own text; any other kind that is no
// regular file has no end to read or may block the reader.
void RequireRegularFile(const std::string& path, const struct stat& status) {
  if (S_ISDIR(status.st_mode)) RaiseOpenError(path, EISDIR);
  if (!S_ISREG(status.st_mode)) RaiseOpenError(path, messages::NotARegularFile);
}

}  // namespace

std::optional<LockedFile> LockedFile::OpenExisting(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen() && errno == ENOENT) return std::nullopt;
  if (!fd.IsOpen()) RaiseCreationError(path, errno);
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) RaiseCreationError(path, errno);
  return LockedFile(std::move(fd));
}

void LockedFile::MakeBlocking() {
  const int flags = ::fcntl(fd_.Get(), F_GETFL);
  if (flags == -1 || ::fcntl(fd_.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1) RaiseWriteError();
}

void LockedFile::Empty() {
  if (::ftruncate(fd_.Get(), 0) != 0) RaiseWriteError();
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
  // Checked before the open, which would fail on a socket and could block
  // on a FIFO, and again on the file opened, which the path may no longer
  // name.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) RaiseOpenError(path, errno);
  RequireRegularFile(path, status);
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) RaiseOpenError(path, errno);
  if (::fstat(fd.Get(), &status) != 0) RaiseOpenError(path, errno);
  RequireRegularFile(path, status);
  if (::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) RaiseOpenError(path, errno);
  std::string bytes;
  // Room for the whole file at once, so that reading it never holds two
  // copies while the text grows.
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  if (const int error = ReadAll(fd.Get(), bytes); error != 0) RaiseOpenError(path, error);
  return bytes;
}

}  // namespace velmora
