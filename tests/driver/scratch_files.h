// Test support for the settings file tests: a scratch directory removed with
// its contents, whole-file reads and writes, and the error a call raises.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/error.h"

namespace velmora::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // Children running as nobody must reach the files inside.
    std::filesystem::permissions(path_, std::filesystem::perms::all);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // The path of name inside the directory.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The error the body raised; a test failure when it raised none.
template <typename Body>
VelmoraError RaisedBy(Body body) {
  try {
    body();
  } catch (const VelmoraError& error) {
    return error;
  }
  ADD_FAILURE() << "no error raised";
  return VelmoraError(ErrorKind::Range, "no error raised");
}

}  // namespace velmora::testing
