#include "support/child_process.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/error.h"

namespace velmora::testing {

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char chunk[512];
  ssize_t count;
  while ((count = ::read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(count));
  return text;
}

}  // namespace

bool BecomeNobody() {
  const passwd* nobody = ::getpwnam("nobody");
  return nobody != nullptr && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
}

std::string RunInChild(const std::function<std::string()>& body, bool unprivileged) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (unprivileged && !BecomeNobody()) std::_Exit(3);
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

std::string ErrorMessageOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const VelmoraError& error) {
    return error.Message();
  }
  return "no error";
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

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Children running as nobody must reach the files inside.
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string FullDevice(const TempDir& dir) {
  const std::string path = dir / "full";
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0 ? path : "/dev/full";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace velmora::testing
