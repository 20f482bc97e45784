#include "font/font_search.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <filesystem>
#include <memory>

#include "velmora/error.h"

namespace velmora {

namespace {

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether one of the match's family names is the one asked for.
bool HasFamily(FcPattern* match, FcPattern* asked) {
  FcChar8* wanted = nullptr;
  if (FcPatternGetString(asked, FC_FAMILY, 0, &wanted) != FcResultMatch) return false;
  const std::string name = Lower(reinterpret_cast<const char*>(wanted));
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (Lower(reinterpret_cast<const char*>(family)) == name) return true;
  }
  return false;
}

}  // namespace

std::string FindFontFile(std::string_view text) {
  const std::string name(text);
  std::error_code error;
  if (name.find('/') != std::string::npos || std::filesystem::is_regular_file(name, error)) {
    return name;
  }
  const VelmoraError missing(ErrorKind::FileOpen, "no font named \"" + name + "\"");
  const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config || name.empty()) throw missing;
  const Pattern asked(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
  if (!asked) throw missing;
  const Pattern pattern(FcPatternDuplicate(asked.get()));
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
  FcChar8* file = nullptr;
  if (!match || !HasFamily(match.get(), asked.get()) ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw missing;
  }
  return reinterpret_cast<const char*>(file);
}

void FindNamedFonts(DiagramRequest& request) {
  if (!request.Options.Pieces.empty())
    request.Options.Pieces = FindFontFile(request.Options.Pieces);
  if (!request.Options.CaptionFont.empty()) {
    request.Options.CaptionFont = FindFontFile(request.Options.CaptionFont);
  }
}

}  // namespace velmora
