// Test support: temporary directories, whole-file reads and writes, a
// file's mode and the umask for a scope.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmora::testing {

// A fresh, empty temporary directory that every user may enter and write
// (children running as nobody must reach the files inside), removed with its
// contents when destroyed. Path() ends without "/".
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A "disk full" device of the test's own inside dir (a node like /dev/full),
// so that parallel tests do not contend for the lock of the shared one;
// /dev/full itself where no device may be made (as an ordinary user).
std::string FullDevice(const TempDir& dir);

// The names in the directory, sorted.
std::vector<std::string> Names(const std::string& directory);

// A Unix socket bound to path, which stays when the socket is closed; false
// when it cannot be made.
bool MakeSocket(const std::string& path);

// The permission bits of the file at path (links followed); a failure of
// the test when there is none.
mode_t ModeOf(const std::string& path);

// Sets the process's umask for the object's life.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask);
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask();

 private:
  mode_t saved_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace velmora::testing
