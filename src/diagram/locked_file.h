// A file written whole under an exclusive advisory lock. Creation opens the
// file read-write (new files get mode 0666 less the umask), takes a
// non-blocking flock and only then empties it, so a file that another process
// holds, or that cannot be opened, is left as it was. Every write and the
// close are checked. The lock lasts until the descriptor is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

struct LockedFile {
  int Fd = -1;

  LockedFile() = default;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  // Closes without checking: only reached when a failure is already raised.
  ~LockedFile();
};

// Raises "Unable to create file "<path>": <the system's text>" on failure.
void CreateLockedFile(LockedFile& file, const std::string& path);

// Raises "Stream write error" unless every byte is taken.
void WriteBytes(LockedFile& file, const std::uint8_t* bytes, std::size_t count);

// Closes the file, releasing the lock; raises "Stream write error" on failure.
void CloseLockedFile(LockedFile& file);

}  // namespace velmora
