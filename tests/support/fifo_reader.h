// Test support: a FIFO's reader in a process of its own, so that no writer
// forked from the test inherits its end of the FIFO. It is the FIFO's
// reader from construction on, before any writer opens it, takes up to a
// limit of bytes once a writer has come, and then closes its end.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <string>

#include "support/temp_dir.h"

namespace velmora::testing {

class FifoReader {
 public:
  FifoReader(const std::string& fifo, std::size_t limit = std::numeric_limits<std::size_t>::max());
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader();

  // Waits a few seconds at most for the reader to end, then ends it; the
  // bytes it took, or "reader stopped" when it had to be ended.
  std::string Received();

 private:
  TempDir dir_;  // where the reader leaves the bytes
  pid_t child_ = -1;
};

}  // namespace velmora::testing
