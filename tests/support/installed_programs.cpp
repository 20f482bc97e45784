/*
 * Sets up a private installation by copying the built programs, the PDF module and the fonts into
 * one temporary directory. The programs then run in a second directory, where their pictures land
 * and are read back for decoding. Velmora2's settings file is rewritten beside its binary before a
 * run, so one call's colours and size do not carry over to the next.
 */
#include "support/installed_programs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora::testing {

namespace fs = std::filesystem;

// homeDir_ is declared before home_, so its directory exists when canonical, which throws on a
// missing path, resolves the links.
Programs::Programs() : home_(fs::canonical(homeDir_.Path()).string()) {
  fs::copy_file(VELMORA_COMPANION_BINARY, Velmora());
  fs::copy_file(VELMORA_PDF_MODULE, home_ + "/velmora-pdf.so");
  fs::copy_file(VELMORA_BINARY, home_ + "/velmora2");
#ifdef VELMORA_SERVICE_BINARY
  fs::copy_file(VELMORA_SERVICE_BINARY, home_ + "/velmora-serve");
#endif
  fs::copy(std::string(VELMORA_SOURCE_DIR) + "/fonts", home_ + "/fonts",
           fs::copy_options::recursive);
}

Outcome Programs::Render(std::vector<std::string> arguments, bool unprivileged) const {
  arguments.insert(arguments.begin(), "render");
  return RunProgram(Velmora(), arguments, work_.Path(), unprivileged);
}

DecodedPng Programs::Velmora2(const std::string& fen, int size, const char* background,
                              const char* text) const {
  WriteFile(home_ + "/velmora2.ini", "[main]\nsize=" + std::to_string(size) +
                                         "\n[colors]\nbackground=" + background + "\ntext=" + text +
                                         "\n");
  const Outcome outcome = RunProgram(home_ + "/velmora2", {fen, "v2.png"}, work_.Path());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return Picture("v2.png");
}

DecodedPng Programs::Picture(const std::string& name) const {
  const std::string bytes = ReadFile(work_ / name);
  return DecodePng(Bytes(bytes.begin(), bytes.end()));
}

}  // namespace velmora::testing
