#include "vector/pdf_module.h"

#include <new>
#include <type_traits>

#include "vector/vector_picture.h"

// The module's one exported symbol (the rest of its code is hidden).
extern "C" __attribute__((visibility("default"))) void velmora_draw_pdf_scene(
    const velmora::BoardScene& scene, const velmora::VectorFaces& faces,
    velmora::PdfOutcome& outcome) noexcept {
  using velmora::ErrorKind;
  try {
    outcome.File = velmora::DrawPdfScene(scene, faces);
    return;
  } catch (const velmora::VelmoraError& error) {
    outcome.Failed = true;
    outcome.Kind = error.Kind();
    try {
      outcome.Message = error.Message();
    } catch (const std::bad_alloc&) {
      outcome.Kind = ErrorKind::OutOfMemory;
    }
  } catch (const std::bad_alloc&) {
    outcome.Failed = true;
    outcome.Kind = ErrorKind::OutOfMemory;
  }
}

// The program calls the entry by this type.
static_assert(std::is_same_v<decltype(velmora_draw_pdf_scene), velmora::PdfModuleEntryFunction>);
