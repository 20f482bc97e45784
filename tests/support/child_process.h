// Test support: run a piece of test code in a forked child, optionally as the
// unprivileged user "nobody", and hand its result text back to the parent.
#pragma once

#include <functional>
#include <string>

namespace velmora::testing {

// Switches the calling (child) process to the user nobody; false when that
// is not possible.
bool BecomeNobody();

// Runs body in a child process (as nobody when unprivileged is true) and
// returns what it returned. A child that dies returns "child failed".
std::string RunInChild(const std::function<std::string()>& body, bool unprivileged);

// Runs body and returns the message of the VelmoraError it raised, or
// "no error" when it raised none.
std::string ErrorMessageOf(const std::function<void()>& body);

// A forked child holding a flock of the given kind on path until destroyed.
class HeldLock {
 public:
  HeldLock(const std::string& path, int operation);
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock();

 private:
  int child_ = -1;
};

// A fresh, empty temporary directory, removed with its contents when
// destroyed. Path() ends without "/".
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
// so that parallel tests do not contend for the lock of the shared one.
std::string FullDevice(const TempDir& dir);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace velmora::testing
