/*
 * Turns a finished request into one line of text and sends it to a file or to standard output. The
 * constructor settles on one descriptor for the object's lifetime. Each Write then builds the
 * whole line first and hands it over in a single WriteAll call.
 */
#include "serve/access_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "base/messages.h"
#include "velmora/error.h"

namespace velmora {

namespace {

constexpr char StandardOutputName[] = "-";

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The test uses the unsigned byte because a plain char may be negative above 0x7F. A line feed
    // becomes \x0A and a quote \x22. The backslash is escaped as well, so a client that sends the
    // literal text \x0A is logged differently from one that sends a line feed.
    if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string AccessLogLine(const AccessRecord& record) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(record.When);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char when[40];
  std::strftime(when, sizeof when, "[%d/%b/%Y:%H:%M:%S +0000]", &utc);
  char render[32];
  std::snprintf(render, sizeof render, "%.6f", record.RenderSeconds);
  return record.Client + " - - " + when + " \"" + Escaped(record.Method) + " " +
         Escaped(record.Uri) + " " + Escaped(record.Version) + "\" " +
         std::to_string(record.Status) + " " +
         (record.Bytes == 0 ? std::string("-") : std::to_string(record.Bytes)) + " " + render +
         "\n";
}

AccessLog::AccessLog(const std::string& path) : fd_(STDOUT_FILENO) {
  // file_ holds no descriptor in this case, which is why Write goes through fd_.
  if (path == StandardOutputName) return;
  file_ = FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (!file_.IsOpen()) {
    throw VelmoraError(ErrorKind::FileCreation,
                       messages::FileMessage(messages::UnableToCreateFile, path, errno));
  }
  fd_ = file_.Get();
}

void AccessLog::Write(const AccessRecord& record) const {
  const std::string line = AccessLogLine(record);
  static_cast<void>(WriteAll(fd_, line.data(), line.size()));
}

}  // namespace velmora
