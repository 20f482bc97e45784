// Files read and written whole under non-blocking advisory locks (flock):
// shared for reading, exclusive for writing. Creation opens the file
// read-write (new files get mode 0666 less the umask), takes the lock and only
// then empties it, so a file that another process holds, or that cannot be
// opened, is left as it was. Every write and the close are checked. A lock
// lasts until its descriptor is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
void WriteBytes(LockedFile& file, std::string_view bytes);

// Closes the file, releasing the lock; raises "Stream write error" on failure.
void CloseLockedFile(LockedFile& file);

// The whole content of the file, read under a shared lock. Raises
// "Unable to open file "<path>": <the system's text>" on failure.
std::string ReadLockedFile(const std::string& path);

}  // namespace velmora
