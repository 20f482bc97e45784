#include "base/file_descriptor.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // Release leaves -1 in other, so its destructor cannot close the descriptor taken over here.
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// With nothing held, close(-1) fails and this returns EBADF.
int FileDescriptor::Close() {
  // A close interrupted on Linux has still released the descriptor, so it is
  // never retried.
  return ::close(Release()) == 0 ? 0 : errno;
}

int WriteAll(int fd, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = ::write(fd, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write of 0 bytes sets no errno and would repeat this loop without progress.
    if (written == 0) return EIO;
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

int WriteAllWithoutSigpipe(int fd, const void* bytes, std::size_t count) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  const int error = WriteAll(fd, bytes, count);
  if (error == EPIPE && !pendingBefore) {
    // The write's own signal, sent to this thread: taken back before the
    // mask is restored, so that it is never delivered.
    const timespec now{};
    while (::sigtimedwait(&pipeSignal, nullptr, &now) == -1 && errno == EINTR) {}
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

// Appends to out until end of file; bytes read before an error stay there.
int ReadAll(int fd, std::string& out) {
  char chunk[4096];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return 0;
    out.append(chunk, static_cast<std::size_t>(count));
  }
}

}  // namespace velmora
