#include "support/fifo_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "support/child_process.h"

namespace velmora::testing {

namespace {

// A writer that never comes leaves the reader no longer than this.
constexpr int ReaderLifeMilliseconds = 60'000;

// Reads the FIFO opened without blocking until the limit or the writer's
// end. Before a writer has come, poll reports nothing (Linux reports a
// hang-up only once a writer has been and gone), where read would find the
// end at once.
std::string Read(int fd, std::size_t limit) {
  std::string bytes;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(ReaderLifeMilliseconds);
  while (bytes.size() < limit && std::chrono::steady_clock::now() < deadline) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 100) <= 0) continue;
    char chunk[4096];
    const std::size_t wanted = std::min(sizeof chunk, limit - bytes.size());
    const ssize_t count = ::read(fd, chunk, wanted);
    if (count == 0) break;
    if (count > 0) bytes.append(chunk, static_cast<std::size_t>(count));
  }
  return bytes;
}

}  // namespace

FifoReader::FifoReader(const std::string& fifo, std::size_t limit) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
  const std::string received = dir_ / "received";
  child_ = ::fork();
  if (child_ == 0) {
    ::close(ready[0]);
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ::close(ready[1]);
    if (fd < 0) std::_Exit(1);
    const std::string bytes = Read(fd, limit);
    ::close(fd);
    WriteFile(received, bytes);
    std::_Exit(0);
  }
  ::close(ready[1]);
  // The child closes its end once it has the FIFO open.
  char ignored;
  while (::read(ready[0], &ignored, 1) == -1 && errno == EINTR) {}
  ::close(ready[0]);
}

FifoReader::~FifoReader() {
  if (child_ > 0) WaitWithin(child_, std::chrono::milliseconds(0));
}

std::string FifoReader::Received() {
  const std::optional<int> status = WaitWithin(child_, std::chrono::seconds(10));
  child_ = -1;
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return "reader stopped";
  return ReadFile(dir_ / "received");
}

}  // namespace velmora::testing
