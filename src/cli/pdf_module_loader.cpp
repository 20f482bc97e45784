#include "cli/pdf_module_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "base/messages.h"
#include "settings/path_rules.h"
#include "settings/program_location.h"
#include "vector/pdf_module.h"
#include "vector/vector_picture.h"

namespace velmora {

namespace {

struct FreeDeleter {
  void operator()(void* memory) const { std::free(memory); }
};

}  // namespace

std::string PdfModulePath(const std::string& programDirectory) {
  return programDirectory + PdfModuleFile;
}

// In the program, in place of the library's: a PNG never loads cairo.
std::vector<std::uint8_t> DrawPdfScene(const BoardScene& scene, const VectorFaces& faces) {
  const std::string directory = DirectoryOf(ExecutablePath());
  if (directory.empty()) {
    throw VelmoraError(ErrorKind::FileOpen,
                       "Unable to find the PDF writer: the program's own path is unknown");
  }
  const std::string path = PdfModulePath(directory);
  // Loaded by the first PDF; a later call finds it loaded. It stays until
  // the process ends.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module == nullptr ? nullptr : ::dlsym(module, PdfModuleEntry);
  if (entry == nullptr) {
    // The loader's reason names the file.
    const char* reason = ::dlerror();
    throw VelmoraError(ErrorKind::FileOpen, std::string("Unable to load the PDF writer: ") +
                                                (reason == nullptr ? path : reason));
  }
  PdfOutcome outcome;
  reinterpret_cast<PdfModuleEntryFunction*>(entry)(scene, faces, outcome);
  const std::unique_ptr<std::uint8_t, FreeDeleter> file(outcome.File);
  const std::unique_ptr<char, FreeDeleter> message(outcome.Message);
  if (outcome.Failed && (outcome.Kind == ErrorKind::OutOfMemory || message == nullptr)) {
    throw VelmoraError(ErrorKind::OutOfMemory, messages::OutOfMemory);
  }
  if (outcome.Failed) throw VelmoraError(outcome.Kind, message.get());
  return std::vector<std::uint8_t>(file.get(), file.get() + outcome.Size);
}

}  // namespace velmora
