#include "font/freetype_error.h"

namespace velmora {

namespace {

struct FreeTypeErrorEntry {
  int Code;
  const char* Text;
};
// FreeType's error list, expanded into a table by its own macros.
// clang-format off
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
constexpr FreeTypeErrorEntry FreeTypeErrors[] =
#include FT_ERRORS_H
// clang-format on

}  // namespace

const char* FreeTypeErrorText(FT_Error error) {
  for (const FreeTypeErrorEntry& entry : FreeTypeErrors) {
    if (entry.Code == error && entry.Text != nullptr) return entry.Text;
  }
  return "unknown FreeType error";
}

}  // namespace velmora
