// The owner of one open file descriptor, and the two routines every file of
// the system is read and written with. Interrupted calls (EINTR) are always
// retried; any other failure, or a write that takes no bytes, ends the routine
// with the errno, leaving the message to the caller.
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Closes without checking: only reached when the outcome no longer counts
  // (a failure already raised, or nothing written through it).
  ~FileDescriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release();
  // Closes it; the errno of a failed close, else 0.
  int Close();

 private:
  int fd_ = -1;
};

// Writes all count bytes; 0 when done, else the errno (EIO for a write that
// took nothing).
int WriteAll(int fd, const void* bytes, std::size_t count);

// WriteAll with SIGPIPE held back in the calling thread: a pipe or FIFO
// whose reader went away ends the write with EPIPE instead of ending the
// process, whatever the program does with the signal. A SIGPIPE that was
// pending before is left pending.
int WriteAllWithoutSigpipe(int fd, const void* bytes, std::size_t count);

// Appends everything up to the end of the file to out; 0 when done, else the
// errno.
int ReadAll(int fd, std::string& out);

}  // namespace velmora
