// The access log: one line a request in the common log format, with the
// seconds spent drawing after it (0 for a request that drew nothing):
//   127.0.0.1 - - [20/Dec/2026:14:17:20 +0000] "GET /board.png?fen=... HTTP/1.1" 200 34211 0.003125
// Bytes of the request line outside printable ASCII, and '"' and '\', are
// written as \xHH so a client cannot forge lines. AccessLogLine is pure;
// AccessLog writes each line with one write call, safe on any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "base/file_descriptor.h"

namespace velmora {

struct AccessRecord {
  std::string Client;  // the address, without its port
  std::chrono::system_clock::time_point When;
  std::string Method;
  std::string Uri;
  std::string Version;
  unsigned Status = 0;
  std::uint64_t Bytes = 0;  // of the body; "-" when none
  double RenderSeconds = 0;
};

// The line with its line feed; the time in UTC.
std::string AccessLogLine(const AccessRecord& record);

class AccessLog {
 public:
  // "-" writes to standard output; any other path is appended to, created
  // when missing. Raises "Unable to create file "<path>": <the system's
  // text>" (file-creation error).
  explicit AccessLog(const std::string& path);

  // Lines that cannot be written are lost: serving goes on.
  void Write(const AccessRecord& record) const;

 private:
  FileDescriptor file_;
  int fd_;
};

}  // namespace velmora
