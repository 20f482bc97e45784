// TVelmora's PNG export, apart from the rest of the class so that code using
// WritePng alone does not link the diagram object.
#include "diagram/png_export.h"
#include "diagram/velmora.h"

namespace velmora {

void TVelmora::SavePng() const { WritePng(FFileName, FBuffer.get(), FSize); }

}  // namespace velmora
