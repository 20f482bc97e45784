/*
 * Gathers log text in a fixed buffer and writes it to the file whenever the buffer is full,
 * flushed or closed. OpenLog must come before any text, as Append raises an error on a closed log,
 * whereas FlushLog and CloseLog then do nothing.
 */
#include "velmora2/run_log.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "base/messages.h"

namespace velmora {

namespace {

[[noreturn]] void RaiseDiskFull() {
  throw VelmoraError(ErrorKind::InputOutput, messages::DiskFull);
}

void WriteBuffer(RunLog& log) {
  if (WriteAll(log.File.Get(), log.Buffer.data(), log.Used) != 0) RaiseDiskFull();
  // Reached only after a full write, so after a failure the bytes stay buffered and a later
  // FlushLog tries them again.
  log.Used = 0;
}

void Append(RunLog& log, const char* bytes, std::size_t count) {
  if (!log.File.IsOpen()) RaiseDiskFull();
  while (count > 0) {
    const std::size_t room = log.Buffer.size() - log.Used;
    // Text is split where the buffer ends: with 250 bytes used, 10 more go in as 6, a write, then
    // 4. After a successful call Used is below the buffer size.
    const std::size_t taken = count < room ? count : room;
    std::memcpy(log.Buffer.data() + log.Used, bytes, taken);
    log.Used += taken;
    bytes += taken;
    count -= taken;
    if (log.Used == log.Buffer.size()) WriteBuffer(log);
  }
}

}  // namespace

std::string LogOpenMessage(int error) {
  switch (error) {
    case ENOENT: return messages::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTDIR:
    case ETXTBSY:
    case EBUSY: return messages::AccessDenied;
    case ENAMETOOLONG: return messages::InvalidFilename;
    case EMFILE:
    case ENFILE: return messages::TooManyOpenFiles;
    case EIO:
    case ENOSPC: return messages::DiskFull;
    default: return std::strerror(error);
  }
}

void OpenLog(RunLog& log, const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.IsOpen()) throw VelmoraError(ErrorKind::InputOutput, LogOpenMessage(errno));
  // The log is changed only once the file is open, so a failed open leaves it as it was.
  log.File = std::move(fd);
  log.Used = 0;
}

void WriteText(RunLog& log, const std::string& text) { Append(log, text.data(), text.size()); }

void WriteNumber(RunLog& log, std::uint64_t number) { WriteText(log, std::to_string(number)); }

void EndLine(RunLog& log) { Append(log, "\n", 1); }

void FlushLog(RunLog& log) {
  if (log.File.IsOpen()) WriteBuffer(log);
}

void CloseLog(RunLog& log) {
  FlushLog(log);
  // Closing can itself report a failed write, so its result is checked too.
  if (log.File.IsOpen() && log.File.Close() != 0) RaiseDiskFull();
}

}  // namespace velmora
