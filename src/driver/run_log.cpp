/*
 * Collects log text in the log's buffer and writes it out when the buffer fills, on a flush and at
 * close. OpenLog has to come first, because appending without a descriptor raises the disk-full
 * error. CloseLog has to come last, because it writes what is still buffered.
 */
#include "driver/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "driver/error.h"

namespace velmora {

namespace {

[[noreturn]] void RaiseDiskFull() { throw VelmoraError(ErrorKind::InputOutput, "Disk Full"); }

void WriteBuffer(RunLog& log) {
  std::size_t done = 0;
  // A write may take only part of the bytes, so the loop resumes after those taken; an interrupted
  // call is repeated and a zero return counts as failure.
  while (done < log.Used) {
    const ssize_t written = ::write(log.Fd, log.Buffer.data() + done, log.Used - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) RaiseDiskFull();
    done += static_cast<std::size_t>(written);
  }
  log.Used = 0;
}

void Append(RunLog& log, const char* bytes, std::size_t count) {
  if (log.Fd < 0) RaiseDiskFull();
  while (count > 0) {
    const std::size_t room = log.Buffer.size() - log.Used;
    const std::size_t taken = count < room ? count : room;
    std::memcpy(log.Buffer.data() + log.Used, bytes, taken);
    log.Used += taken;
    bytes += taken;
    count -= taken;
    // Emptying a full buffer at once leaves room for the next pass: with 10 bytes free, 25 bytes
    // go in as 10, then the rest.
    if (log.Used == log.Buffer.size()) WriteBuffer(log);
  }
}

}  // namespace

RunLog::~RunLog() {
  // Bytes still buffered are dropped here, not written.
  if (Fd >= 0) ::close(Fd);
}

std::string LogOpenMessage(int error) {
  switch (error) {
    case ENOENT: return "File not found";
    case EACCES: case EPERM: case EROFS: case EISDIR: case ENOTDIR: case ETXTBSY: case EBUSY:
      return "Access denied";
    case ENAMETOOLONG: return "Invalid filename";
    case EMFILE: case ENFILE: return "Too many open files";
    case EIO: case ENOSPC: return "Disk Full";
    default: return std::strerror(error);
  }
}

void OpenLog(RunLog& log, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw VelmoraError(ErrorKind::InputOutput, LogOpenMessage(errno));
  log.Fd = fd;
  log.Used = 0;
}

void WriteText(RunLog& log, const std::string& text) { Append(log, text.data(), text.size()); }

void WriteNumber(RunLog& log, std::uint64_t number) { WriteText(log, std::to_string(number)); }

void EndLine(RunLog& log) { Append(log, "\n", 1); }

void FlushLog(RunLog& log) {
  if (log.Fd >= 0) WriteBuffer(log);
}

void CloseLog(RunLog& log) {
  FlushLog(log);
  const int fd = log.Fd;
  // Cleared before closing, so that the destructor does not close the same number again when close
  // fails.
  log.Fd = -1;
  if (fd >= 0 && ::close(fd) != 0) RaiseDiskFull();
}

}  // namespace velmora
