// Test support: run a piece of test code in a forked child, as the
// unprivileged user "nobody" when the tests run as root, or within a time
// limit, and hand its result text back to the parent; hold a file lock from
// a second process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace velmora::testing {

bool RunningAsRoot();

// In a child about to test a permission: as root, switches to the user
// nobody, for whom mode bits count; as anyone else, stays, since mode bits
// count for the owner too. False when the switch fails.
bool DropRootForPermissionTest();

// Runs body in a child process (through DropRootForPermissionTest when
// unprivileged is true) and returns what it returned. A child that dies
// returns "child failed".
std::string RunInChild(const std::function<std::string()>& body, bool unprivileged);

// RunInChild for code that might never end: a child still running after the
// limit is killed, and the result is "timed out".
std::string RunInChildWithin(const std::function<std::string()>& body,
                             std::chrono::milliseconds limit, bool unprivileged = false);

// Waits for the child, killing it when it has not ended within the limit;
// its wait status, or nothing when it was killed for it.
std::optional<int> WaitWithin(pid_t child, std::chrono::milliseconds limit);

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

}  // namespace velmora::testing
