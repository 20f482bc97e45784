// The PDF writer as a module of its own, velmora-pdf.so, for a program that
// should load cairo (and the X libraries under it, half of a program's
// shared libraries) only when it writes a PDF: the velmora command, whose
// PNG of one picture is mostly its process's start. The program defines
// DrawPdfScene by loading the module (dlopen) and calling its entry; the
// library, the service and the Python module call cairo directly.
//
// The module holds its own copy of the code it calls, built from the same
// sources as the program, its C++ runtime among it, so the scene and the
// faces cross as they are, read only; what comes back is memory of the C
// library's (malloc), which the program frees, since the module's
// operator new is not the program's. No exception crosses: the entry
// catches what DrawPdfScene raises and returns its kind and message. The
// entry may be called on many threads at once, as DrawPdfScene may.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/board_scene.h"
#include "vector/vector_faces.h"
#include "velmora/error.h"

namespace velmora {

// The module's file, beside the program that loads it, and its entry.
inline constexpr char PdfModuleFile[] = "velmora-pdf.so";
inline constexpr char PdfModuleEntry[] = "velmora_draw_pdf_scene";

// What the entry returns: the file, or the error DrawPdfScene raised. File
// and Message are the caller's to free (std::free); each is null when its
// memory could not be had.
struct PdfOutcome {
  std::uint8_t* File = nullptr;
  std::size_t Size = 0;
  bool Failed = false;
  ErrorKind Kind = ErrorKind::InputOutput;
  char* Message = nullptr;
};

// The entry's type: DrawPdfScene(scene, faces) into outcome.
using PdfModuleEntryFunction = void(const BoardScene& scene, const VectorFaces& faces,
                                    PdfOutcome& outcome) noexcept;

}  // namespace velmora
