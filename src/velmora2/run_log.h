// The run log: a text file next to the program, emptied at every run, written
// through a 256-byte buffer. Every operation checks its write at once and
// raises an input/output error on failure. Bytes reach the file when the
// buffer fills, on FlushLog and on CloseLog; the log takes no file lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_descriptor.h"

namespace velmora {

constexpr std::size_t RunLogBufferSize = 256;

struct RunLog {
  FileDescriptor File;  // closed on destruction without writing out the buffer
  std::array<char, RunLogBufferSize> Buffer{};
  std::size_t Used = 0;
};

// Creates or empties the file (mode 0666 less the umask) and opens it for
// writing. Raises "File not found", "Access denied", "Invalid filename",
// "Too many open files" or "Disk Full" as the operating system's error says.
void OpenLog(RunLog& log, const std::string& path);

void WriteText(RunLog& log, const std::string& text);
void WriteNumber(RunLog& log, std::uint64_t number);
void EndLine(RunLog& log);

// Writes out whatever is buffered, so that the log of a failed run keeps its
// last lines.
void FlushLog(RunLog& log);

// Writes out the buffer and closes the file.
void CloseLog(RunLog& log);

// The message for an errno met while opening the log.
std::string LogOpenMessage(int error);

}  // namespace velmora
