#include "vector/pdf_module.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "vector/vector_picture.h"

namespace {

// A copy in the C library's memory; null without it.
template <class Byte>
Byte* MallocCopy(const Byte* bytes, std::size_t size) {
  auto* copy = static_cast<Byte*>(std::malloc(size == 0 ? 1 : size));
  if (copy != nullptr && size > 0) std::memcpy(copy, bytes, size);
  return copy;
}

void Fail(velmora::PdfOutcome& outcome, velmora::ErrorKind kind, const char* message) {
  outcome.Failed = true;
  outcome.Kind = kind;
  outcome.Message = MallocCopy(message, std::strlen(message) + 1);
}

}  // namespace

// The module's one exported symbol (the rest of its code is hidden).
extern "C" __attribute__((visibility("default"))) void velmora_draw_pdf_scene(
    const velmora::BoardScene& scene, const velmora::VectorFaces& faces,
    velmora::PdfOutcome& outcome) noexcept {
  using velmora::ErrorKind;
  try {
    const std::vector<std::uint8_t> file = velmora::DrawPdfScene(scene, faces);
    outcome.File = MallocCopy(file.data(), file.size());
    outcome.Size = file.size();
    if (outcome.File == nullptr) Fail(outcome, ErrorKind::OutOfMemory, "");
  } catch (const velmora::VelmoraError& error) {
    Fail(outcome, error.Kind(), error.what());
  } catch (const std::bad_alloc&) {
    Fail(outcome, ErrorKind::OutOfMemory, "");
  }
}

// The program calls the entry by this type.
static_assert(std::is_same_v<decltype(velmora_draw_pdf_scene), velmora::PdfModuleEntryFunction>);
