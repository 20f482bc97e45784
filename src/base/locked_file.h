// Files read and written whole under non-blocking advisory locks (flock):
// shared for reading, exclusive for writing. A lock held by another process
// makes the open fail at once. A lock lasts until the file is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"

namespace velmora {

class LockedFile {
 public:
  // Opens the file read-write (a new file gets mode 0666 less the umask),
  // takes the exclusive lock and only then empties it, so a file that another
  // process holds, or that cannot be opened, is left as it was. Raises the
  // file-creation error "Unable to create file "<path>": <the system's text>".
  static LockedFile Create(const std::string& path);

  // Raises "Stream write error" unless every byte is taken.
  void Write(const std::uint8_t* bytes, std::size_t count);
  void Write(std::string_view bytes);

  // Closes the file, releasing the lock; raises "Stream write error" on
  // failure. Without Close the destructor closes unchecked.
  void Close();

 private:
  explicit LockedFile(FileDescriptor fd) : fd_(std::move(fd)) {}

  FileDescriptor fd_;
};

// The whole content of the file, read under a shared lock. Raises the
// file-open error "Unable to open file "<path>": <the system's text>".
std::string ReadLockedFile(const std::string& path);

}  // namespace velmora
