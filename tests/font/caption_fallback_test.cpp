/*
 * Checks that letters missing from a caption's face are drawn from other installed faces.
 * FindCaptionFallbacks fills the options with font files, which are then loaded behind the
 * caption's own face; the resulting face list is compared with what the raster writer paints and
 * what the SVG defines and places. The outcome depends on the fonts installed, so tests skip where
 * no suitable face is found. The last test covers captions that must end with no fallbacks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>

#include "font/font_search.h"
#include "layout/caption_layout.h"
#include "png/pixel_buffer.h"
#include "raster/caption.h"
#include "vector/vector_picture.h"
#include "velmora/error.h"
#include "velmora/fen.h"

namespace velmora {
namespace {

const std::string ShippedFace = VELMORA_SOURCE_DIR "/fonts/caption/DejaVuSans.ttf";
const std::string DiagramFont = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";

// A caption in a script its face lacks, and where Debian has a face for it.
struct Script {
  const char* Name;
  const char* Caption;
  const char* Face;  // a file, or a family found with fontconfig
  const char* Package;
};

const Script Scripts[] = {
    {"Japanese", "\u767d\u306e\u624b\u756a\uff1a\u8a70\u307f\u3092\u63a2\u305b", nullptr,
     "fonts-droid-fallback"},
    // Noto Sans Symbols has Latin letters and digits but no Greek.
    {"Greek", "\u039b\u03b5\u03c5\u03ba\u03ac \u03c0\u03b1\u03af\u03b6\u03bf\u03c5\u03bd 2",
     "Noto Sans Symbols", "fonts-noto-core"},
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter by
// name in its output.
void PrintTo(const Script& script, std::ostream* out) { *out << script.Name; }

std::string CodeName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

// Encodes one code point by its range; the caller must pass a valid one, as surrogates and values
// past U+10FFFF are not checked. U+767D takes three bytes: E0 | 7 = E7, 80 | 19 = 99 and 80 | 3D =
// BD, all in hexadecimal.
std::string Utf8(char32_t code) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (code < 0x80) return {byte(code)};
  const char last = byte(0x80 | (code & 0x3F));
  if (code < 0x800) return {byte(0xC0 | code >> 6), last};
  const char middle = byte(0x80 | ((code >> 6) & 0x3F));
  if (code < 0x10000) return {byte(0xE0 | code >> 12), middle, last};
  return {byte(0xF0 | code >> 18), byte(0x80 | ((code >> 12) & 0x3F)), middle, last};
}

// View refers to the memory of Pixels, so the two must stay together. Moving a Band keeps that
// memory in place, but a copy's View would still refer to the source's pixels.
struct Band {
  std::vector<std::uint8_t> Pixels;
  PixelView View;
};

// One letter written alone in a band, as a picture 48 px a square sets it.
Band Written(CaptionWriter& writer, char32_t code) {
  constexpr std::int32_t Width = 480;
  constexpr std::int32_t Square = 48;
  Band band;
  // The buffer gets its full size, 480 * 48 * 4 = 92160 bytes, before the view is taken, since a
  // later resize could move it. It starts fully transparent, so whatever shows up afterwards was
  // put there by Write.
  band.Pixels.assign(static_cast<std::size_t>(Width * Square * 4), 0);
  band.View = BottomUpView(band.Pixels.data(), Width, Square);
  writer.Write(band.View, Square, 1, Utf8(code), agg::rgba8(0x20, 0x30, 0x40, 0xFF));
  return band;
}

// Counts pixels with a nonzero alpha, the fourth byte of each pixel, so even the faintest
// antialiased edge counts as ink.
std::size_t Inked(const Band& band) {
  std::size_t inked = 0;
  for (std::size_t i = 3; i < band.Pixels.size(); i += 4) inked += band.Pixels[i] != 0;
  return inked;
}

class CaptionFallbacks : public testing::TestWithParam<Script> {};

TEST_P(CaptionFallbacks, SetEveryLetterTheFaceLacksInEveryWriter) {
  const Script& script = GetParam();
  DiagramOptions options;
  options.Caption = script.Caption;
  options.CaptionFont = ShippedFace;
  if (script.Face != nullptr) {
    try {
      options.CaptionFont = FindFontFile(script.Face);
    } catch (const VelmoraError&) {
      GTEST_SKIP() << script.Face << " is not installed (Debian's " << script.Package << ")";
    }
  }
  FindCaptionFallbacks(options);
  // No fallback means the machine lacks a face for this script, which is not an error in the
  // search, so the test skips.
  if (options.CaptionFallbacks.empty()) {
    GTEST_SKIP() << "no installed face has the " << script.Name << " letters (Debian's "
                 << script.Package << " has them)";
  }
  ASSERT_LE(options.CaptionFallbacks.size(), MaxCaptionFallbacks);

  const std::shared_ptr<const Font> face = Font::Load(options.CaptionFont);
  std::vector<std::shared_ptr<const Font>> fallbacks;
  for (const std::string& file : options.CaptionFallbacks) fallbacks.push_back(Font::Load(file));
  // The caption's own face must come first: faces[0] is taken as that face below, and fallback n
  // sits at index n + 1.
  std::vector<std::shared_ptr<const Font>> fonts{face};
  fonts.insert(fonts.end(), fallbacks.begin(), fallbacks.end());
  const CaptionOutlines outlines = OpenCaptionOutlines(fonts);
  const CaptionFaces& faces = outlines.Faces;

  // Every letter has a glyph (not glyph 0) in the face it comes from; those
  // the caption's face lacks come from a fallback.
  std::set<char32_t> lacking;
  for (const char32_t code : DecodeUtf8(script.Caption)) {
    const std::size_t from = CaptionFaceOf(faces, code);
    EXPECT_TRUE(faces[from]->Maps(code)) << CodeName(code) << " has no face";
    if (!faces[0]->Maps(code)) lacking.insert(code);
  }
  // With no lacking letter the loops below would check nothing, and reading the first element of
  // the empty set would be undefined.
  ASSERT_FALSE(lacking.empty());

  // The raster writer's ink for each is its glyph, not the face's box.
  CaptionWriter withFallbacks(face, fallbacks);
  // This writer has no fallbacks, so a lacking letter comes out as the face's box. The box must
  // leave ink, or differing from it would prove little.
  CaptionWriter alone(face);
  const Band box = Written(alone, *lacking.begin());
  ASSERT_GT(Inked(box), 0u);
  for (const char32_t code : lacking) {
    const Band letter = Written(withFallbacks, code);
    EXPECT_GT(Inked(letter), 0u) << CodeName(code);
    // Both bands hold the same letter at the same size and colour, so equal pixels would mean that
    // the fallback was not used.
    EXPECT_NE(letter.Pixels, Written(alone, code).Pixels) << CodeName(code) << " is a box";
  }

  // The SVG places each from its fallback face's own path.
  options.Font = DiagramFont;
  options.SquareSize = 48;
  const std::vector<std::uint8_t> svg =
      RenderVectorDiagram(Font::Load(DiagramFont), options,
                          std::get<Fen>(ParseFen("8/8/8/8/8/8/8/8 w - - 0 1")), VectorFormat::Svg);
  const std::string text(svg.begin(), svg.end());
  for (const char32_t code : lacking) {
    char id[32];
    // The id ends in the face index and the code in lowercase hex: Greek alpha, U+03B1, from the
    // first fallback gives -c1-3b1. The closing quote belongs to the pattern, so that a longer
    // code starting with the same digits cannot match.
    std::snprintf(id, sizeof id, "-c%zu-%x\"", CaptionFaceOf(faces, code),
                  static_cast<unsigned>(code));
    EXPECT_TRUE(std::regex_search(text, std::regex("<path id=\"[^\"]*" + std::string(id))))
        << CodeName(code) << " is not defined from its face";
    // A defined path draws nothing by itself in this scheme; a use element must also refer to it,
    // hence the second search.
    EXPECT_TRUE(std::regex_search(text, std::regex("<use xlink:href=\"#[^\"]*" + std::string(id))))
        << CodeName(code) << " is not placed";
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, CaptionFallbacks, testing::ValuesIn(Scripts),
                         [](const testing::TestParamInfo<Script>& param) {
                           // GoogleTest allows only letters, digits and underscores in this name,
                           // and it must be unique, which binds the Name of any Script added.
                           return std::string(param.param.Name);
                         });

TEST(FindCaptionFallbacks, GiveTheAutomaticCaptionTheLettersOfBothSides) {
  // The diagram font's Unicode map has a few capitals and no small "e".
  DiagramOptions options;
  options.Caption = AutoCaption;
  options.CaptionFont = VELMORA_SOURCE_DIR "/fonts/tolvendi-sans/tolvfont-sans.ttf";
  FindCaptionFallbacks(options);
  if (options.CaptionFallbacks.empty()) GTEST_SKIP() << "no installed face has Latin letters";
  std::vector<std::shared_ptr<const Font>> fonts{Font::Load(options.CaptionFont)};
  for (const std::string& file : options.CaptionFallbacks) fonts.push_back(Font::Load(file));
  const CaptionOutlines outlines = OpenCaptionOutlines(fonts);
  // The automatic caption can name either side, so the letters of both texts must be covered,
  // whichever side is to move.
  for (const char32_t code : DecodeUtf8("White to move Black to move")) {
    EXPECT_TRUE(outlines.Faces[CaptionFaceOf(outlines.Faces, code)]->Maps(code)) << CodeName(code);
  }
}

TEST(FindCaptionFallbacks, FindsNoneWhereThereIsNothingToFind) {
  const struct {
    const char* Name;
    std::string Caption;
    std::string Face;
  } cases[] = {
      {"the face has every letter", "Zugzwang \u2014 \u00e9tude 1.e4", ShippedFace},
      {"the automatic caption", AutoCaption, ShippedFace},
      {"no caption", "", ShippedFace},
      // A private-use letter of the last plane: no face has it.
      {"letters no face has", "\U0010FFFD", ShippedFace},
      {"a face that cannot be read", "\u767d", "/nonexistent/face.ttf"},
  };
  for (const auto& c : cases) {
    DiagramOptions options;
    options.Caption = c.Caption;
    options.CaptionFont = c.Face;
    // A leftover entry is set beforehand, so an empty result proves that the search clears the old
    // list, even when the caption is empty or the face cannot be read.
    options.CaptionFallbacks = {"/left/from/before.ttf"};
    FindCaptionFallbacks(options);
    EXPECT_EQ(options.CaptionFallbacks, std::vector<std::string>()) << c.Name;
  }
}

}  // namespace
}  // namespace velmora
