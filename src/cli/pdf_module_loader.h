// Where the velmora command finds its PDF writer (vector/pdf_module.h): the
// module beside the program, which the program's own DrawPdfScene loads on
// its first PDF. Only the program defines DrawPdfScene so; whatever else
// links the library writes its PDF files through cairo directly.
#pragma once

#include <string>

namespace velmora {

// The module in programDirectory (ending in "/").
std::string PdfModulePath(const std::string& programDirectory);

}  // namespace velmora
