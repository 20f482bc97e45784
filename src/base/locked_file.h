// Files written whole under a non-blocking exclusive advisory lock (flock);
// filesystem.h reads them under the shared one. A lock held by another process
// makes the open fail at once. A lock lasts until the file is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"

namespace velmora {

class LockedFile {
 public:
  // Opens the file that is at path write-only, without creating or emptying
  // it, and takes the exclusive lock; the open does not block, not even on a
  // FIFO or a device. Nothing when there is no file at path (the path or a
  // directory on it missing). Raises the file-creation error "Unable to
  // create file "<path>": <the system's text>" for any other failure, such
  // as "Permission denied", "Is a directory" or a lock held elsewhere
  // ("Resource temporarily unavailable"), and "Unable to create file
  // "<path>": no process reads the FIFO" for a FIFO nobody has open for
  // reading.
  static std::optional<LockedFile> OpenExisting(const std::string& path);

  int Get() const { return fd_.Get(); }

  // Makes a FIFO or device block again on writes that cannot go at once.
  void MakeBlocking();

  // Drops every byte; raises "Stream write error" on failure.
  void Empty();

  // Raises "Stream write error" unless every byte is taken; a FIFO whose
  // reader went away fails so (EPIPE) instead of ending the process by
  // SIGPIPE.
  void Write(const std::uint8_t* bytes, std::size_t count);
  void Write(std::string_view bytes);

  // Closes the file, releasing the lock; raises "Stream write error" on
  // failure. Without Close the destructor closes unchecked.
  void Close();

 private:
  explicit LockedFile(FileDescriptor fd) : fd_(std::move(fd)) {}

  FileDescriptor fd_;
};

}  // namespace velmora
