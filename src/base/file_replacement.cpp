#include "base/file_replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "base/file_errors.h"
#include "base/filesystem.h"

namespace velmora {

namespace {

// The kernel's own limit on the links followed in one path.
constexpr int MaxLinkHops = 40;
// A file name holds at most 255 bytes; the temporary one adds 14 to the
// part of the name it keeps.
constexpr std::size_t MaxNameKept = 200;
constexpr int MaxNameAttempts = 16;
constexpr char TemporarySuffix[] = ".tmp";
// Opens of a file that another process replaces between the open and the
// lock.
constexpr int MaxOpenAttempts = 4;

std::string DirectoryPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name the path leads to: the path with the symbolic links of its last
// part followed. Links in the directories on the way need no following, as
// a name in a directory reached through a link is in that directory.
std::string FollowLinks(std::string name) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    // Nothing for a name that is no link.
    const std::optional<std::string> content = ReadLink(name);
    if (!content || content->empty()) return name;
    name = content->front() == '/' ? *content : DirectoryPart(name) + *content;
  }
  return name;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::uint64_t Mixed(std::uint64_t value) {
  // splitmix64's finaliser.
  value = (value ^ value >> 30) * 0xBF58476D1CE4E5B9u;
  value = (value ^ value >> 27) * 0x94D049BB133111EBu;
  return value ^ value >> 31;
}

// Eight letters and digits, different on every call.
std::string RandomText() {
  static std::atomic<std::uint64_t> calls{0};
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    seed = static_cast<std::uint64_t>(now.tv_sec) << 32 ^ static_cast<std::uint64_t>(now.tv_nsec) ^
           static_cast<std::uint64_t>(::getpid()) << 20;
  }
  std::uint64_t value = Mixed(seed + 0x9E3779B97F4A7C15u * ++calls);
  static constexpr char Alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t Letters = sizeof Alphabet - 1;
  std::string text;
  for (int i = 0; i < 8; ++i) {
    text += Alphabet[value % Letters];
    value /= Letters;
  }
  return text;
}

// The directory refuses a new file beside one the user may write.
bool DirectoryRefusesNewFile(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// The directory refuses to let the name go to another file: sticky, or the
// file mounted over the name.
bool DirectoryRefusesRename(int error) {
  return error == EPERM || error == EACCES || error == EBUSY || error == EXDEV;
}

// Gives the new file the old one's mode and, as far as the process may, its
// owner; 0 when the mode is set, else the errno.
int TakeOverOwnerAndMode(int fd, const struct stat& old) {
  // A file system without owners keeps the new file's; a user who is not
  // root may still hand the file to a group of theirs.
  if (::geteuid() == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {}
  } else if (old.st_gid != ::getegid()) {
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {}
  }
  // After the owner, whose change clears the set-ID bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

bool IsAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

int CreateTemporaryFile(int directoryFd, const std::string& directoryPart, const std::string& name,
                        mode_t mode, FileDescriptor& fd, std::string& path) {
  const std::string kept = name.substr(0, MaxNameKept);
  for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
    std::string candidate = directoryPart + "." + kept + "." + RandomText() + TemporarySuffix;
    FileDescriptor created(
        ::openat(directoryFd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (created.IsOpen()) {
      // Nobody else has it yet, so the lock is taken at once.
      ::flock(created.Get(), LOCK_EX | LOCK_NB);
      fd = std::move(created);
      path = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

std::optional<std::string_view> TemporaryFileTarget(std::string_view name) {
  constexpr std::size_t Random = 8;
  const std::size_t suffix = std::string_view(TemporarySuffix).size();
  if (name.size() < 3 + Random + suffix || name.front() != '.' ||
      !name.ends_with(TemporarySuffix)) {
    return std::nullopt;
  }
  const std::size_t randomStart = name.size() - suffix - Random;
  const std::string_view random = name.substr(randomStart, Random);
  if (name[randomStart - 1] != '.' || !std::all_of(random.begin(), random.end(), IsAlphanumeric)) {
    return std::nullopt;
  }
  return name.substr(1, randomStart - 2);
}

void FileReplacement::Temporary::Remove() {
  Fd = FileDescriptor();
  if (!Name.empty()) ::unlink(Name.c_str());
  Name.clear();
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {
  struct stat old {};
  for (int attempt = 1;; ++attempt) {
    target_ = LockedFile::OpenExisting(path_);
    if (!target_) break;
    if (::fstat(target_->Get(), &old) != 0) RaiseCreationError(path_, errno);
    if (!S_ISREG(old.st_mode)) {
      method_ = Method::Stream;
      return;
    }
    name_ = FollowLinks(path_);
    struct stat named {};
    // A file no name leads to (opened through /proc/self/fd after it was
    // removed, say) has no name to be renamed to.
    if (::stat(name_.c_str(), &named) != 0) {
      method_ = Method::Overwrite;
      return;
    }
    if (SameFile(named, old)) break;
    // Another process replaced the file between the open and the lock.
    if (attempt == MaxOpenAttempts) RaiseCreationError(path_, EAGAIN);
  }

  if (!target_) {
    name_ = FollowLinks(path_);
    // A name ending in "/" is a directory's, never a file's.
    if (!name_.empty() && name_.back() == '/') RaiseCreationError(path_, EISDIR);
    if (const int error = CreateTemporary(0666); error != 0) RaiseCreationError(path_, error);
    return;
  }
  // Private until it has the old file's mode.
  if (const int error = CreateTemporary(0600); error != 0) {
    if (!DirectoryRefusesNewFile(error)) RaiseCreationError(path_, error);
    method_ = Method::Overwrite;
    return;
  }
  if (const int error = TakeOverOwnerAndMode(temporary_.Fd.Get(), old); error != 0) {
    temporary_.Remove();
    RaiseCreationError(path_, error);
  }
}

FileReplacement::~FileReplacement() = default;

int FileReplacement::CreateTemporary(mode_t mode) {
  const std::string directory = DirectoryPart(name_);
  return CreateTemporaryFile(AT_FDCWD, directory, name_.substr(directory.size()), mode,
                             temporary_.Fd, temporary_.Name);
}

void FileReplacement::Finish(const std::uint8_t* bytes, std::size_t count) {
  if (method_ == Method::Rename) {
    int written = WriteAll(temporary_.Fd.Get(), bytes, count);
    if (written == 0) written = temporary_.Fd.Close();
    if (written != 0) {
      temporary_.Remove();
      RaiseWriteError(written);
    }
    if (::rename(temporary_.Name.c_str(), name_.c_str()) == 0) {
      temporary_.Name.clear();
      target_.reset();
      return;
    }
    const int error = errno;
    temporary_.Remove();
    if (!target_ || !DirectoryRefusesRename(error)) RaiseCreationError(path_, error);
    method_ = Method::Overwrite;
  }
  if (method_ == Method::Overwrite) {
    target_->Empty();
  } else {
    // Opened without blocking; written as any program writes a FIFO.
    target_->MakeBlocking();
  }
  target_->Write(bytes, count);
  target_->Close();
}

void FileReplacement::Finish(std::string_view bytes) {
  Finish(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool FileReplacement::FinishIfMissing(std::string_view bytes) {
  if (target_ || method_ != Method::Rename) return false;
  int written = WriteAll(temporary_.Fd.Get(), bytes.data(), bytes.size());
  if (written == 0) written = temporary_.Fd.Close();
  if (written != 0) {
    temporary_.Remove();
    RaiseWriteError(written);
  }
  if (::renameat2(AT_FDCWD, temporary_.Name.c_str(), AT_FDCWD, name_.c_str(), RENAME_NOREPLACE) ==
      0) {
    temporary_.Name.clear();
    return true;
  }
  // A file system that cannot rename so may still link; one without links
  // gets the plain rename, the best it offers.
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    error = ::link(temporary_.Name.c_str(), name_.c_str()) == 0 ? 0 : errno;
  }
  if (error == EPERM && ::rename(temporary_.Name.c_str(), name_.c_str()) == 0) {
    temporary_.Name.clear();
    return true;
  }
  temporary_.Remove();
  if (error == EEXIST) return false;
  if (error != 0) RaiseCreationError(path_, error);
  return true;
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  file.Finish(bytes);
}

}  // namespace velmora
