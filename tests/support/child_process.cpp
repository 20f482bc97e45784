#include "support/child_process.h"

#include "support/temp_dir.h"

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

std::string RunInChild(const std::function<std::string()>& body, bool unprivileged) {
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
  const std::string result = ReadAll(channel[0]);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
}

Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& cwd, bool unprivileged, const std::string& stdoutPath) {
  TempDir capture;
  const std::string outPath = stdoutPath.empty() ? capture / "out" : stdoutPath;
  const std::string errPath = capture / "err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT, 0666);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (unprivileged && !DropRootForPermissionTest()) _exit(126);
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          stdoutPath.empty() ? ReadFile(outPath) : std::string(), ReadFile(errPath)};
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
