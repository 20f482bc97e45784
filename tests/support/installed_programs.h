// Test support: velmora and velmora2 (and velmora-serve, which velmora
// serve runs, and velmora-pdf.so, which velmora loads for a PDF) copied, with the shipped fonts
// beside them, into a directory of their own, and a working directory to run them in, so that a
// test sees what a user's installation does.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/png_decoder.h"
#include "support/temp_dir.h"

namespace velmora::testing {

class Programs {
 public:
  Programs();
  std::string Velmora() const { return home_ + "/velmora"; }
  const std::string& Home() const { return home_; }
  const TempDir& Work() const { return work_; }

  // velmora render with the arguments, in the working directory.
  Outcome Render(std::vector<std::string> arguments, bool unprivileged = false) const;
  // velmora2 with a settings file of that size and colours, drawing the FEN
  // into the working directory's v2.png.
  DecodedPng Velmora2(const std::string& fen, int size, const char* background = "$E0E2E4",
                      const char* text = "$625750") const;
  // The picture of that name in the working directory, decoded.
  DecodedPng Picture(const std::string& name) const;

 private:
  TempDir homeDir_;
  std::string home_;
  TempDir work_;
};

}  // namespace velmora::testing
