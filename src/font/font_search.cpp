/*
 * Turns font names into files through fontconfig and picks extra faces for caption letters the
 * caption's own face lacks. A name is matched on a substituted copy of its pattern, and the match
 * counts only if it carries the family asked for. For a caption, FreeType first tells which
 * letters are missing, fontconfig then sorts its faces for them, and faces are taken from that
 * list while they still add letters. Failing to find a named font raises an error, whereas failing
 * to find a fallback just leaves the list shorter or empty.
 */
#include "font/font_search.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "layout/board_request.h"
#include "layout/caption_layout.h"
#include "velmora/error.h"

namespace velmora {

namespace {

// These deleters let unique_ptr release fontconfig's C objects on early returns and throws alike.
struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

std::string Lower(std::string text) {
  // The inner cast matters: tolower is undefined for the negative values that bytes above 127 have
  // where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether one of the match's family names is the one asked for.
bool HasFamily(FcPattern* match, FcPattern* asked) {
  FcChar8* wanted = nullptr;
  // A name that gives only a style, such as ":bold", has no family to compare and so counts as not
  // found.
  if (FcPatternGetString(asked, FC_FAMILY, 0, &wanted) != FcResultMatch) return false;
  const std::string name = Lower(reinterpret_cast<const char*>(wanted));
  FcChar8* family = nullptr;
  // A font can list several family names, for instance in different languages, so the index runs
  // until fontconfig has no more.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (Lower(reinterpret_cast<const char*>(family)) == name) return true;
  }
  return false;
}

// The codes the face in the file lacks, as GlyphOutlines reads its map,
// and its family; nothing when FreeType cannot open it.
struct FaceGaps {
  std::vector<char32_t> Missing;
  std::string Family;
};

FaceGaps GapsOf(const std::string& file, const std::u32string& codes) {
  FaceGaps gaps;
  FT_Library library = nullptr;
  // Empty gaps on failure look the same to the caller as a face that lacks nothing, so no
  // fallbacks are sought.
  if (FT_Init_FreeType(&library) != 0) return gaps;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    for (const char32_t code : codes) {
      // FreeType returns glyph index 0 for a code that the selected map does not hold.
      if (FT_Get_Char_Index(face, code) == 0) gaps.Missing.push_back(code);
    }
    // Copied into the string now, because the name belongs to the face and goes with it.
    if (face->family_name != nullptr) gaps.Family = face->family_name;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  // Sorting puts repeated letters side by side so that unique can drop them: missing B, A, B
  // becomes A, B.
  std::sort(gaps.Missing.begin(), gaps.Missing.end());
  gaps.Missing.erase(std::unique(gaps.Missing.begin(), gaps.Missing.end()), gaps.Missing.end());
  return gaps;
}

// A face the library can load as a caption's: an outline face, the first in
// its file, one fontconfig does not call a colour face.
bool Usable(FcPattern* font) {
  FcBool scalable = FcFalse;
  FcBool colour = FcFalse;
  int index = 0;
  FcChar8* format = nullptr;
  FcChar8* file = nullptr;
  if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
  // A font that does not state its colour or index passes these two checks, while scalability,
  // format and file must be present.
  if (FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour) return false;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0) return false;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const char* name = reinterpret_cast<const char*>(format);
  if (std::strcmp(name, "TrueType") != 0 && std::strcmp(name, "CFF") != 0) return false;
  return FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
         ::access(reinterpret_cast<const char*>(file), R_OK) == 0;
}

// The faces fontconfig sorts first for the codes, in the family's likeness.
std::unique_ptr<FcFontSet, FontSetDeleter> SortedFor(FcConfig* config,
                                                     const std::vector<char32_t>& codes,
                                                     const std::string& family) {
  const std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
  const Pattern pattern(FcPatternCreate());
  if (!wanted || !pattern) return nullptr;
  for (const char32_t code : codes) FcCharSetAddChar(wanted.get(), code);
  // The pattern keeps its own hold on the set, so releasing ours on return does not harm it.
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  if (!family.empty()) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  // Fontconfig expects both substitutions before sorting: the first applies the configuration's
  // rules, the second fills in defaults for what is still unset.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcTrue trims the list, leaving out faces that add no characters to those sorted before them.
  return std::unique_ptr<FcFontSet, FontSetDeleter>(
      FcFontSort(config, pattern.get(), FcTrue, nullptr, &result));
}

}  // namespace

std::string FindFontFile(std::string_view text) {
  const std::string name(text);
  std::error_code error;
  // Text with a slash is returned without a look at the disk, so a wrong path shows up only when
  // the file is opened. The error argument keeps is_regular_file from throwing on a name it cannot
  // check.
  if (name.find('/') != std::string::npos || std::filesystem::is_regular_file(name, error)) {
    return name;
  }
  // Made once, since each failure below raises this same error.
  const VelmoraError missing(ErrorKind::FileOpen, "no font named \"" + name + "\"");
  const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config || name.empty()) throw missing;
  const Pattern asked(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
  if (!asked) throw missing;
  // Substitution adds other families to a pattern, so it works on a copy; HasFamily needs the
  // family as it was asked for.
  const Pattern pattern(FcPatternDuplicate(asked.get()));
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
  FcChar8* file = nullptr;
  // FcFontMatch offers its nearest font even when the family is not installed, hence the check of
  // the name before the file is used.
  if (!match || !HasFamily(match.get(), asked.get()) ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw missing;
  }
  // The path belongs to the match; the returned string copies it before the match is released.
  return reinterpret_cast<const char*>(file);
}

void FindNamedFonts(DiagramRequest& request) {
  if (!request.Options.Pieces.empty())
    request.Options.Pieces = FindFontFile(request.Options.Pieces);
  if (!request.Options.CaptionFont.empty()) {
    request.Options.CaptionFont = FindFontFile(request.Options.CaptionFont);
  }
}

void FindCaptionFallbacks(DiagramOptions& options) {
  // Cleared before the early returns, so that fallbacks from an earlier caption do not stay
  // behind.
  options.CaptionFallbacks.clear();
  if (options.Caption.empty() || options.CaptionFont.empty()) return;
  // The automatic caption's letters are those of either side's.
  const std::string text = options.Caption != AutoCaption
                               ? options.Caption
                               : AutoCaptionText(Side::White) + AutoCaptionText(Side::Black);
  FaceGaps gaps = GapsOf(options.CaptionFont, DecodeUtf8(text));
  if (gaps.Missing.empty()) return;
  const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) return;
  const auto sorted = SortedFor(config.get(), gaps.Missing, gaps.Family);
  if (!sorted) return;
  std::vector<char32_t>& missing = gaps.Missing;
  // Each face taken shrinks the missing letters. With X, Y and Z missing, a face holding X and Z
  // leaves Y, and a following face that holds only X is passed over.
  for (int i = 0; i < sorted->nfont && !missing.empty() &&
                  options.CaptionFallbacks.size() < MaxCaptionFallbacks;
       ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* has = nullptr;
    if (!Usable(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch) continue;
    const auto held = std::remove_if(missing.begin(), missing.end(),
                                     [has](char32_t code) { return FcCharSetHasChar(has, code); });
    if (held == missing.end()) continue;
    missing.erase(held, missing.end());
    FcChar8* file = nullptr;
    // The result needs no check, as Usable has already found a readable file in this entry.
    FcPatternGetString(font, FC_FILE, 0, &file);
    options.CaptionFallbacks.emplace_back(reinterpret_cast<const char*>(file));
  }
}

ResolvedRequest ResolveWithInstalledFonts(DiagramRequest request, const std::string& fontDirectory,
                                          const Limits& limits) {
  // The order matters: names become files before Resolve, and the fallbacks are chosen from the
  // resolved caption and its font.
  FindNamedFonts(request);
  ResolvedRequest resolved = Resolve(request, fontDirectory, limits);
  FindCaptionFallbacks(resolved.Options);
  return resolved;
}

}  // namespace velmora
