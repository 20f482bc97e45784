/*
 * Looks up, opens and reads files, makes directories and reads symbolic links through direct
 * system calls. Both ways of reading by path start at OpenRegularFile; ReadWholeFile then takes
 * everything at once, while InputFile hands out chunks through a streambuf that waits on the file
 * and an eventfd together. A failed read is kept in that buffer, so RaiseIfFailed has to be called
 * once the stream has ended. MakeDirectories returns an errno, which CreateDirectories turns into
 * a throw.
 */
#include "base/filesystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <streambuf>

#include "base/error.h"
#include "base/file_errors.h"
#include "base/messages.h"

namespace velmora {

namespace {

constexpr std::size_t ReadChunk = 64 * 1024;

[[noreturn]] void Raise(const char* what, const std::string& path, const char* reason) {
  throw VelmoraError(ErrorKind::FileOpen, messages::FileMessage(what, path, reason));
}

[[noreturn]] void Raise(const char* what, const std::string& path, int error) {
  Raise(what, path, std::strerror(error));
}

// A directory keeps the system's own text; any other kind that is no
// regular file has no end to read or may block the reader.
void RequireRegularFile(const char* what, const std::string& path, const struct stat& status) {
  if (S_ISDIR(status.st_mode)) Raise(what, path, EISDIR);
  if (!S_ISREG(status.st_mode)) Raise(what, path, messages::NotARegularFile);
}

int MakeDirectory(const std::string& level) {
  // KindOf follows links, so a link to a directory also counts as an existing level.
  if (KindOf(level) == FileKind::Directory) return 0;
  if (::mkdir(level.c_str(), 0777) == 0) return 0;
  // Saved before KindOf runs, since its stat may overwrite errno.
  const int error = errno;
  // Made by someone else meanwhile, or a file in the way.
  if (error == EEXIST) return KindOf(level) == FileKind::Directory ? 0 : ENOTDIR;
  return error;
}

FileDescriptor WakeDescriptor(const std::string& label) {
  // The counter starts at 0, so the descriptor is not readable until Interrupt writes to it.
  FileDescriptor fd(::eventfd(0, EFD_CLOEXEC));
  if (!fd.IsOpen()) RaiseOpenError(label, errno);
  return fd;
}

}  // namespace

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::Link;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Device;
}

FileKind KindOf(const std::string& path) {
  struct stat status {};
  // As stat follows links, Link never comes back from here, and a dangling link reads as Missing.
  return ::stat(path.c_str(), &status) == 0 ? KindOfMode(status.st_mode) : FileKind::Missing;
}

FileKind KindOfEntry(int directoryFd, const std::string& name) {
  struct stat status {};
  return ::fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
             ? KindOfMode(status.st_mode)
             : FileKind::Missing;
}

FileDescriptor OpenRegularFile(const std::string& path, const char* what) {
  // Checked before the open, which would fail on a socket and could block
  // on a FIFO, and again on the file opened, which the path may no longer
  // name.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) Raise(what, path, errno);
  RequireRegularFile(what, path, status);
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) Raise(what, path, errno);
  if (::fstat(fd.Get(), &status) != 0) Raise(what, path, errno);
  RequireRegularFile(what, path, status);
  // Only O_NONBLOCK is cleared and the other status flags are kept, so later reads wait for data
  // instead of failing with EAGAIN.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags == -1 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
    Raise(what, path, errno);
  }
  return fd;
}

std::string ReadWholeFile(const std::string& path, ReadLock lock) {
  const FileDescriptor fd = OpenRegularFile(path);
  // The lock belongs to fd, so it holds through the size check and the read and goes when the
  // function returns.
  if (lock == ReadLock::Shared && ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) {
    RaiseOpenError(path, errno);
  }
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) RaiseOpenError(path, errno);
  std::string bytes;
  // Room for the whole file at once, so that reading it never holds two
  // copies while the text grows.
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  // The size above is only a hint: ReadAll goes on to the end of the file, even if it has grown
  // since.
  if (const int error = ReadAll(fd.Get(), bytes); error != 0) RaiseOpenError(path, error);
  return bytes;
}

// Borrows both descriptors without closing them, so InputFile must keep them open as long as this
// buffer is read.
class InputFile::Buffer : public std::streambuf {
 public:
  Buffer(int fd, int wake, std::string label) : fd_(fd), wake_(wake), label_(std::move(label)) {}
  const std::string& Label() const { return label_; }
  int Error() const { return error_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Waits without a time limit for either descriptor. A hangup or error on the file also ends
    // the wait and is left for read to report.
    pollfd waits[] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    while (::poll(waits, 2, -1) < 0 && errno == EINTR) {}
    // An interrupt wins over data that is ready. Nothing ever reads the eventfd, so each later
    // refill ends here too; characters already buffered are still handed out.
    if (waits[1].revents != 0) return traits_type::eof();
    ssize_t count = 0;
    do {
      count = ::read(fd_, bytes_.data(), bytes_.size());
    } while (count < 0 && errno == EINTR);
    // The stream sees only an end of file, so the errno is put aside for RaiseIfFailed. An
    // interrupt leaves it 0 and raises nothing.
    if (count < 0) error_ = errno;
    if (count <= 0) return traits_type::eof();
    // A short read is enough: 5 bytes from a pipe give a get area of 5, and the next refill waits
    // again.
    setg(bytes_.data(), bytes_.data(), bytes_.data() + count);
    // The conversion goes through unsigned char, so a byte 0xFF becomes 255 and is not mistaken
    // for eof.
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  int wake_;
  std::atomic<int> error_{0};
  std::string label_;
  std::array<char, ReadChunk> bytes_{};
};

InputFile::InputFile(const std::string& path)
    : owned_(OpenRegularFile(path)), wake_(WakeDescriptor(path)) {
  buffer_ = std::make_unique<Buffer>(owned_.Get(), wake_.Get(), path);
  stream_ = std::make_unique<std::istream>(buffer_.get());
}

// owned_ stays empty here, which is why the caller's descriptor is not closed with the object.
InputFile::InputFile(int fd, std::string label) : wake_(WakeDescriptor(label)) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) RaiseOpenError(label, errno);
  if (S_ISDIR(status.st_mode)) RaiseOpenError(label, EISDIR);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) == O_WRONLY) RaiseOpenError(label, EBADF);
  buffer_ = std::make_unique<Buffer>(fd, wake_.Get(), std::move(label));
  stream_ = std::make_unique<std::istream>(buffer_.get());
}

// Defined here because unique_ptr needs the complete Buffer to delete it. Members go in reverse
// order: stream, buffer, then the descriptors they use.
InputFile::~InputFile() = default;

std::istream& InputFile::Stream() { return *stream_; }

const std::string& InputFile::Label() const { return buffer_->Label(); }

void InputFile::RaiseIfFailed() const {
  if (buffer_->Error() != 0) RaiseOpenError(buffer_->Label(), buffer_->Error());
}

void InputFile::Interrupt() {
  // An eventfd takes an 8-byte number and adds it to its counter, so repeated calls do no harm.
  const std::uint64_t one = 1;
  (void)WriteAll(wake_.Get(), &one, sizeof one);
}

int MakeDirectories(const std::string& path) {
  // Each prefix keeps its slash: "a/b/c" tries "a/", then "a/b/", and the last line makes "a/b/c"
  // itself. A leading "/" is simply found to exist.
  for (auto end = path.find('/'); end != std::string::npos; end = path.find('/', end + 1)) {
    if (const int error = MakeDirectory(path.substr(0, end + 1)); error != 0) return error;
  }
  return path.empty() ? 0 : MakeDirectory(path);
}

void CreateDirectories(const std::string& path) {
  if (const int error = MakeDirectories(path); error != 0) {
    throw VelmoraError(ErrorKind::InputOutput,
                       messages::FileMessage(messages::CouldNotCreateDirectory, path, error));
  }
}

std::optional<std::string> ReadLink(const std::string& path) {
  // readlink does not say whether it cut the content; grow until it fits.
  std::string content(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), content.data(), content.size());
    if (length < 0) return std::nullopt;
    // A full buffer may mean a cut: a link of exactly 256 bytes is read again with room for 512.
    if (static_cast<std::size_t>(length) < content.size()) {
      content.resize(static_cast<std::size_t>(length));
      return content;
    }
    content.resize(2 * content.size());
  }
}

}  // namespace velmora
