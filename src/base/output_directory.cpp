#include "base/output_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "base/error.h"
#include "base/file_errors.h"
#include "base/file_replacement.h"
#include "base/filesystem.h"
#include "base/messages.h"
#include "base/new_file.h"

namespace velmora {

namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// The temporary file of one Replace, removed unless it was renamed.
struct Temporary {
  Temporary(int directoryFd) : DirectoryFd(directoryFd) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    // An empty name means there is nothing to remove, which is how Replace disarms this after its
    // rename.
    if (!Name.empty()) ::unlinkat(DirectoryFd, Name.c_str(), 0);
  }

  int DirectoryFd;
  FileDescriptor Fd;
  std::string Name;
};

// Whether the temporary file is one a writer left: not changed since the
// time, and its lock free once opened.
bool IsStale(int directoryFd, const char* name, std::time_t before) {
  struct stat status {};
  if (::fstatat(directoryFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
      status.st_mtime >= before) {
    return false;
  }
  // The name may have changed hands since fstatat: O_NOFOLLOW refuses a link, and O_NONBLOCK keeps
  // the open from waiting on a FIFO.
  const FileDescriptor fd(
      ::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  // A lock that cannot be had at once means a writer is still busy. Inode and device are compared
  // so that the verdict holds for the file whose time was read.
  return fd.IsOpen() && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 &&
         ::fstat(fd.Get(), &opened) == 0 && opened.st_ino == status.st_ino &&
         opened.st_dev == status.st_dev;
}

// Whether the name is that of a temporary file for a name with one of the
// extensions and something before it.
bool IsTemporaryOfKind(std::string_view name, std::span<const std::string_view> extensions) {
  const std::optional<std::string_view> target = TemporaryFileTarget(name);
  return target && std::any_of(extensions.begin(), extensions.end(), [&](std::string_view end) {
           return target->size() > end.size() && target->ends_with(end);
         });
}

}  // namespace

OutputDirectory::OutputDirectory(std::string path) : path_(std::move(path)) {
  CreateDirectories(path_);
  fd_ = FileDescriptor(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd_.IsOpen()) RaiseOpenError(path_, errno);
}

std::string OutputDirectory::PathOf(const std::string& name) const { return path_ + "/" + name; }

bool OutputDirectory::HoldsFile(const std::string& name) const {
  return KindOfEntry(fd_.Get(), name) == FileKind::Regular;
}

void OutputDirectory::Replace(const std::string& name, std::string_view bytes) const {
  const auto raiseWriteError = [this, &name](int error) {
    throw VelmoraError(ErrorKind::Write,
                       messages::FileMessage(messages::UnableToWriteFile, PathOf(name), error));
  };
  // Most names are new: linked in first, looked at only when taken.
  const NewFileOutcome outcome = LinkNewFile(fd_.Get(), name, bytes);
  if (outcome.FailedStep == NewFileOutcome::Step::Done) return;
  if (outcome.FailedStep == NewFileOutcome::Step::Write) raiseWriteError(outcome.Error);
  // Something is at the name, or there are no unnamed files here: the
  // temporary file's way below.
  struct stat old {};
  const bool found = ::fstatat(fd_.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  const bool replacesFile = found && S_ISREG(old.st_mode);
  Temporary temporary(fd_.Get());
  if (const int error = CreateTemporaryFile(fd_.Get(), "", name, replacesFile ? 0600 : 0666,
                                            temporary.Fd, temporary.Name);
      error != 0) {
    RaiseCreationError(PathOf(name), error);
  }
  if (replacesFile && ::fchmod(temporary.Fd.Get(), old.st_mode & 07777) != 0) {
    RaiseCreationError(PathOf(name), errno);
  }
  if (const int error = WriteAll(temporary.Fd.Get(), bytes.data(), bytes.size()); error != 0) {
    raiseWriteError(error);
  }
  // Renamed while still open and locked, so that no cleaner takes it for
  // a file left behind.
  if (::renameat(fd_.Get(), temporary.Name.c_str(), fd_.Get(), name.c_str()) != 0) {
    RaiseCreationError(PathOf(name), errno);
  }
  temporary.Name.clear();
  if (const int error = temporary.Fd.Close(); error != 0) raiseWriteError(error);
}

std::size_t OutputDirectory::RemoveStaleTemporaries(
    std::time_t before, std::span<const std::string_view> extensions) const {
  // A descriptor of its own, which the listing owns and closes.
  const int listed = ::openat(fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return 0;
  const std::unique_ptr<DIR, DirectoryCloser> directory(::fdopendir(listed));
  if (!directory) {
    ::close(listed);
    return 0;
  }
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(directory.get())) {
    if (!IsTemporaryOfKind(entry->d_name, extensions) ||
        !IsStale(fd_.Get(), entry->d_name, before)) {
      continue;
    }
    if (::unlinkat(fd_.Get(), entry->d_name, 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace velmora
