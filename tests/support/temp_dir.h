// Test support: temporary directories and whole-file reads and writes.
#pragma once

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

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace velmora::testing
