/*
 * Runs test code and programs in child processes and turns the way they ended into plain values.
 * RunChild forks, takes the child's text through a pipe and trusts it only when the exit status is
 * 0. StartProgram replaces the child with a program, and RunProgram adds capture files and a time
 * limit. A child has to be reaped by its starter; WaitWithin does so whether the child ended or
 * was killed.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/temp_dir.h"

namespace velmora::testing {

namespace {

// The end of a pipe is seen once its write ends are closed, so a caller has to close its own copy
// first or this waits forever.
std::string ReadAll(int fd) {
  std::string text;
  char chunk[512];
  ssize_t count;
  while ((count = ::read(fd, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<std::size_t>(count));
  }
  return text;
}

bool BecomeNobody() {
  const passwd* nobody = ::getpwnam("nobody");
  // The group has to change first: once the user is no longer root, the process may not switch its
  // group.
  return nobody != nullptr && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
}

}  // namespace

bool RunningAsRoot() { return ::geteuid() == 0; }

bool DropRootForPermissionTest() { return !RunningAsRoot() || BecomeNobody(); }

namespace {

// Runs body in a child whose result comes back through a pipe; the child is
// killed when the limit, if any, passes first.
std::string RunChild(const std::function<std::string()>& body, bool unprivileged,
                     std::optional<std::chrono::milliseconds> limit) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // Codes 3 and 4 mark a failed switch and a failed write; the parent reports both as "child
    // failed".
    if (unprivileged && !DropRootForPermissionTest()) std::_Exit(3);
    const std::string result = body();
    // A short write counts as a failure, so a cut text is not handed back as whole.
    const bool sent = ::write(channel[1], result.data(), result.size()) ==
                      static_cast<ssize_t>(result.size());
    // _Exit skips exit handlers and the flushing of stdio buffers, both copied from the test
    // process by fork; buffered output could otherwise appear twice.
    std::_Exit(sent ? 0 : 4);
  }
  ::close(channel[1]);
  if (!limit) {
    // Reading comes before waiting: a child with more text than the pipe holds blocks until it is
    // read, and waiting first would deadlock.
    const std::string result = ReadAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
  }
  // Here waiting comes first, since a read from a child that hangs would outlast the limit.
  const std::optional<int> status = WaitWithin(child, *limit);
  // The child has ended: all it wrote is in the pipe, which holds the short
  // texts the tests hand back.
  const std::string result = status ? ReadAll(channel[0]) : "";
  ::close(channel[0]);
  if (!status) return "timed out";
  return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? result : "child failed";
}

}  // namespace

std::string RunInChild(const std::function<std::string()>& body, bool unprivileged) {
  return RunChild(body, unprivileged, std::nullopt);
}

std::string RunInChildWithin(const std::function<std::string()>& body,
                             std::chrono::milliseconds limit, bool unprivileged) {
  return RunChild(body, unprivileged, limit);
}

std::optional<int> WaitWithin(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // Asked before the deadline is checked, so a child that has already ended gives its status
    // even with a limit of 0.
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    // Past the deadline the child is killed, and the blocking wait after it leaves no zombie.
    if (std::chrono::steady_clock::now() >= deadline) break;
    ::usleep(2000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return std::nullopt;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& cwd, const std::string& outPath, const std::string& errPath,
                   bool unprivileged, const int* gate) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The files are opened before the switch to nobody and the chdir, so nobody needs no right to
    // create them and relative paths start from the caller's directory.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The child drops its own copy of the write end, or its read would never finish. A read of 0
    // means the gate opened; a byte or an error ends the child with 126.
    if (gate != nullptr) {
      ::close(gate[1]);
      char ignored;
      if (::read(gate[0], &ignored, 1) != 0) _exit(126);
      ::close(gate[0]);
    }
    if (unprivileged && !DropRootForPermissionTest()) _exit(126);
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv fails, because on success it does not return.
    _exit(127);
  }
  return child;
}

Outcome RunThroughShell(const std::string& before, const std::string& program,
                        const std::vector<std::string>& arguments, const std::string& after,
                        const std::string& cwd) {
  // After -c and its script, sh takes the next word as $0 and the rest as "$@", so an argument
  // such as "a b" stays whole without quoting. exec puts the program in the shell's place, so its
  // status and a kill apply to it directly.
  std::vector<std::string> shell = {"-c", before + " exec \"$0\" \"$@\" " + after, program};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return RunProgram("/bin/sh", shell, cwd);
}

std::string MemoryLimit(int megabytes) {
  const std::string limit = std::to_string(megabytes);
#if defined(__SANITIZE_ADDRESS__)
  // Appends to the options already set, so those of the test run stay in force.
  return "ASAN_OPTIONS=\"$ASAN_OPTIONS:allocator_may_return_null=1:hard_rss_limit_mb=" + limit +
         ":max_allocation_size_mb=" + limit + "\"";
#else
  // ulimit -v counts in units of 1024 bytes: 64 megabytes become 65536.
  return "ulimit -v " + std::to_string(megabytes * 1024) + ";";
#endif
}

// Runs program with arguments in directory cwd, stdin from /dev/null; a run
// still going after the limit is killed, with status -1 and "timed out".
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& cwd, bool unprivileged, std::chrono::milliseconds limit) {
  TempDir capture;
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  const pid_t child = StartProgram(program, arguments, cwd, outPath, errPath, unprivileged);
  const std::optional<int> status = WaitWithin(child, limit);
  if (!status) return {-1, ReadFile(outPath), "timed out"};
  // A program ended by a signal also gives -1, but keeps its own error text instead of "timed
  // out".
  return {WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, ReadFile(outPath), ReadFile(errPath)};
}

HeldLock::HeldLock(const std::string& path, int operation) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
  child_ = ::fork();
  if (child_ == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    // LOCK_NB makes a lock held elsewhere come back as 'n' at once instead of blocking the
    // constructor.
    const char locked = fd >= 0 && ::flock(fd, operation | LOCK_NB) == 0 ? 'y' : 'n';
    (void)::write(ready[1], &locked, 1);
    ::pause();
    std::_Exit(0);
  }
  ::close(ready[1]);
  char locked = 'n';
  // Waits for the child's answer, so the lock is held once the constructor returns. A child that
  // dies first gives an end of file, not a hang, because the parent has closed its write end.
  const bool answered = ::read(ready[0], &locked, 1) == 1;
  ::close(ready[0]);
  if (!answered || locked != 'y') throw std::runtime_error("lock not taken: " + path);
}

// The child's death closes its descriptor and so frees the lock; the wait makes sure it is gone
// before the destructor returns.
HeldLock::~HeldLock() {
  ::kill(child_, SIGKILL);
  ::waitpid(child_, nullptr, 0);
}

}  // namespace velmora::testing
