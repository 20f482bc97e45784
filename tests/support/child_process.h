// Test support: run a piece of test code in a forked child, as the
// unprivileged user "nobody" when the tests run as root, and hand its result
// text back to the parent; run a program and capture what it writes; hold a
// file lock from a second process.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

struct Outcome {
  int status = -1;  // the exit status, -1 when the program did not exit
  std::string out;
  std::string err;
};

// Runs program with arguments in directory cwd, standard input from
// /dev/null, as nobody when unprivileged (see DropRootForPermissionTest).
// Standard output goes to stdoutPath when one is given (out is then empty).
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& cwd, bool unprivileged = false,
                   const std::string& stdoutPath = "");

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
