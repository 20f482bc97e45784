// Test support: run a piece of test code in a forked child, as the
// unprivileged user "nobody" when the tests run as root, or within a time
// limit, and hand its result text back to the parent; run a program and
// capture what it writes; hold a file lock from a second process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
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

// RunInChild for code that might never end: a child still running after the
// limit is killed, and the result is "timed out".
std::string RunInChildWithin(const std::function<std::string()>& body,
                             std::chrono::milliseconds limit, bool unprivileged = false);

// Waits for the child, killing it when it has not ended within the limit;
// its wait status, or nothing when it was killed for it.
std::optional<int> WaitWithin(pid_t child, std::chrono::milliseconds limit);

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string out;
  std::string err;
};

// Long enough for any run; a run that takes longer hangs.
inline constexpr std::chrono::milliseconds RunLimit = std::chrono::seconds(120);

// Starts program with arguments in directory cwd, stdin from /dev/null,
// standard output and error into the files, as nobody when unprivileged
// (see DropRootForPermissionTest). With a gate (a pipe), the run waits until
// every write end of the gate is closed, so that runs started with one gate
// begin together.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& cwd, const std::string& outPath, const std::string& errPath,
                   bool unprivileged = false, const int* gate = nullptr);

// Runs program with arguments in directory cwd, stdin from /dev/null; a run
// still going after the limit is killed, with status -1 and "timed out".
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& cwd, bool unprivileged = false,
                   std::chrono::milliseconds limit = RunLimit);

// Runs program with arguments through /bin/sh as "<before> exec program
// arguments <after>", stdin from /dev/null: shell commands before it (a
// limit) and redirections after it (a descriptor closed).
Outcome RunThroughShell(const std::string& before, const std::string& program,
                        const std::vector<std::string>& arguments, const std::string& after,
                        const std::string& cwd);

// A shell command for RunThroughShell's before that keeps what it runs
// within about megabytes of memory: AddressSanitizer's limits on the
// resident size and on one allocation (allocations beyond it failing) under
// the sanitizer, else the address-space limit (ulimit -v).
std::string MemoryLimit(int megabytes);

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
