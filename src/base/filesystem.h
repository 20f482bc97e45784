// The file system as the programs use it: what kind of file a path names,
// whole files read (under a shared lock when asked), a file read line by
// line, directories created with every missing level above them, and what a
// symbolic link holds. A failure is raised naming the path and the system's
// reason; a FIFO, a device or a socket is refused as "Not a regular file"
// before anything could block on it. The functions are safe on any thread.
#pragma once

#include <sys/types.h>

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "base/file_descriptor.h"
#include "base/messages.h"

namespace velmora {

enum class FileKind { Missing, Regular, Directory, Link, Fifo, Device, Socket };

// The kind of a stat or lstat mode.
FileKind KindOfMode(mode_t mode);

// What the path names, symbolic links followed; Missing when nothing is
// there or it cannot be looked at.
FileKind KindOf(const std::string& path);

// What the name in the open directory is, a symbolic link not followed.
FileKind KindOfEntry(int directoryFd, const std::string& name);

// The regular file at path opened for reading, without blocking on the
// open, blocking on reads. Raises the file-open error "<what> "<path>":
// <reason>", the reason being the system's text ("Is a directory" among
// them) or "Not a regular file".
FileDescriptor OpenRegularFile(const std::string& path,
                               const char* what = messages::UnableToOpenFile);

enum class ReadLock { None, Shared };

// The whole content of the regular file at path, with the errors of
// OpenRegularFile; under a shared flock (non-blocking: a lock held
// elsewhere fails at once) when asked.
std::string ReadWholeFile(const std::string& path, ReadLock lock = ReadLock::None);

// A file read through a stream: a path opened with OpenRegularFile, or a
// descriptor such as standard input. A read that fails ends the stream as
// the file's end would; RaiseIfFailed then raises the file-open error
// "Unable to open file "<label>": <the system's text>". Interrupt, from any
// thread, ends the stream too, also a read that waits on a pipe. Not copied
// or moved: the stream reads the object.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  // Reads fd, which stays open; label names it in messages. A directory, or
  // a descriptor not open for reading, is refused at once with the errors of
  // OpenRegularFile ("Is a directory", "Bad file descriptor").
  InputFile(int fd, std::string label);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  std::istream& Stream();
  const std::string& Label() const;
  void Interrupt();
  void RaiseIfFailed() const;

 private:
  class Buffer;
  FileDescriptor owned_;
  FileDescriptor wake_;  // an eventfd that Interrupt makes readable
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::istream> stream_;
};

// Creates the directory and each missing level above it, outermost first,
// the levels split at "/"; 0 when the path is a directory then (or empty),
// else the errno of the level that failed.
int MakeDirectories(const std::string& path);

// MakeDirectories, raising the input/output error "Could not create
// directory "<path>": <the system's text>".
void CreateDirectories(const std::string& path);

// What the symbolic link at path holds, whatever its length; nothing when
// path is no link or cannot be read.
std::optional<std::string> ReadLink(const std::string& path);

}  // namespace velmora
