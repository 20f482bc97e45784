#include "support/child_process.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace velmora::testing {

namespace {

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
    if (unprivileged && !DropRootForPermissionTest()) std::_Exit(3);
    const std::string result = body();
    const bool sent = ::write(channel[1], result.data(), result.size()) ==
                      static_cast<ssize_t>(result.size());
    std::_Exit(sent ? 0 : 4);
  }
  ::close(channel[1]);
  if (!limit) {
    const std::string result = ReadAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
  }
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
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    if (std::chrono::steady_clock::now() >= deadline) break;
    ::usleep(2000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return std::nullopt;
}

HeldLock::HeldLock(const std::string& path, int operation) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
  child_ = ::fork();
  if (child_ == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const char locked = fd >= 0 && ::flock(fd, operation | LOCK_NB) == 0 ? 'y' : 'n';
    (void)::write(ready[1], &locked, 1);
    ::pause();
    std::_Exit(0);
  }
  ::close(ready[1]);
  char locked = 'n';
  const bool answered = ::read(ready[0], &locked, 1) == 1;
  ::close(ready[0]);
  if (!answered || locked != 'y') throw std::runtime_error("lock not taken: " + path);
}

HeldLock::~HeldLock() {
  ::kill(child_, SIGKILL);
  ::waitpid(child_, nullptr, 0);
}

}  // namespace velmora::testing
