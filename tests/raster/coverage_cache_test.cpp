// The drawing object's glyph coverage cache against rasterising every glyph
// in place: the bytes must be the same wherever a glyph lands, for the
// fixture fonts, whose glyphs reach beyond their em, and the shipped fonts,
// whose outlines are curved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/diagram_glyphs.h"
#include "raster/drawing_object.h"
#include "support/loaded_fonts.h"
#include "velmora2/velmora.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string Source = VELMORA_SOURCE_DIR "/";
const std::vector<std::string> Fonts = {
    "tests/fixtures/geometry.ttf",           "tests/fixtures/partial.ttf",
    "tests/fixtures/unicode_only.ttf",       "fonts/tolvendi/tolvfont.ttf",
    "fonts/tolvendi-sans/tolvfont-sans.ttf", "fonts/tolvendi-serif/tolvfont-serif.ttf",
};
const agg::rgba8 Background = {0xE0, 0xE2, 0xE4, 0xFF};
const agg::rgba8 TextColor = {0x62, 0x57, 0x50, 0xFF};
constexpr double PointsPerPixel = 0.75;

// Where the cache could go wrong: whole pixels inside, cut by each edge,
// just and wholly outside each side, far outside, and not on whole pixels.
std::vector<double> Positions(double em, double side) {
  return {-2 * em,  -em,  -em / 2 - 1, 0,   3,         side - em, side - em / 2,
          side - 1, side, side + em,   0.5, em + 0.25, 1.0e9,     -1.0e9};
}

// Codes of pieces, squares and frame pieces; in geometry.ttf 'o' reaches
// half an em beyond its square and '+' covers half a pixel column at 8 px.
const std::vector<std::uint8_t> Codes = {'o', '*', '+', 'O', 'l', 'K', 0xC0, '1', 'p', 'W'};

struct Scene {
  std::string Font;
  int Em;  // pixels per em
  int Width;
  int Height;
};

void PrintTo(const Scene& scene, std::ostream* out) {
  *out << scene.Font << " at " << scene.Em << " px in " << scene.Width << " x " << scene.Height;
}

// Every code at every position, one over the other, into a fresh picture.
Bytes DrawScene(const Scene& scene, bool cache) {
  Bytes bytes(4 * static_cast<std::size_t>(scene.Width * scene.Height));
  DrawingObject drawing;
  drawing.coverageCache(cache);
  drawing.attach(bytes.data(), scene.Width, scene.Height, 4 * scene.Width);
  drawing.clearAll(Background);
  drawing.noLine();
  drawing.fillColor(TextColor);
  drawing.font(testing::LoadedFont(Source + scene.Font), PointsPerPixel * scene.Em);
  drawing.charmap(FT_ENCODING_APPLE_ROMAN);
  drawing.textHints(false);
  std::size_t next = 0;
  for (const double x : Positions(scene.Em, scene.Width)) {
    for (const double y : Positions(scene.Em, scene.Height)) {
      drawing.text(x, y, Codes[next++ % Codes.size()]);
    }
  }
  return bytes;
}

std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  for (const std::string& font : Fonts) {
    for (const int em : {1, 8, 13, 48}) scenes.push_back({font, em, 5 * em + 3, 3 * em + 1});
  }
  return scenes;
}

class CoverageCache : public ::testing::TestWithParam<Scene> {};

TEST_P(CoverageCache, GivesTheBytesOfRasterisingInPlaceWhereverTheGlyphLands) {
  const Bytes inPlace = DrawScene(GetParam(), false);
  EXPECT_EQ(DrawScene(GetParam(), true), inPlace);
  Bytes background;
  for (std::size_t i = 0; i < inPlace.size(); i += 4) {
    background.insert(background.end(), {Background.b, Background.g, Background.r, Background.a});
  }
  EXPECT_NE(inPlace, background) << "the scene draws no glyph";
}

INSTANTIATE_TEST_SUITE_P(FontsAndSizes, CoverageCache, ::testing::ValuesIn(Scenes()));

// One object, cached or not, through changes of font, size and hinting, each
// step drawn in a column of its own: a cache that outlived its font shows.
TEST(CoverageCache, FollowsEveryChangeOfFontSizeAndHinting) {
  struct Step {
    std::string Font;
    int Em;
    bool Hints;
  };
  const std::vector<Step> steps = {
      {"tests/fixtures/geometry.ttf", 8, false},  {"tests/fixtures/partial.ttf", 8, false},
      {"tests/fixtures/geometry.ttf", 16, false}, {"fonts/tolvendi/tolvfont.ttf", 16, false},
      {"fonts/tolvendi/tolvfont.ttf", 16, true},  {"fonts/tolvendi/tolvfont.ttf", 12, false},
      {"tests/fixtures/geometry.ttf", 8, false},
  };
  constexpr int Column = 24;
  const int width = Column * static_cast<int>(steps.size());
  const int height = Column * static_cast<int>(Codes.size());
  const auto draw = [&](bool cache) {
    Bytes bytes(4 * static_cast<std::size_t>(width * height));
    DrawingObject drawing;
    drawing.coverageCache(cache);
    drawing.attach(bytes.data(), width, height, 4 * width);
    drawing.clearAll(Background);
    drawing.noLine();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      drawing.textHints(steps[i].Hints);
      drawing.font(testing::LoadedFont(Source + steps[i].Font), PointsPerPixel * steps[i].Em);
      drawing.charmap(FT_ENCODING_APPLE_ROMAN);
      for (std::size_t k = 0; k < Codes.size(); ++k) {
        drawing.text(static_cast<double>(Column * i + 4), static_cast<double>(Column * k + 4),
                     Codes[k]);
      }
    }
    return bytes;
  };
  EXPECT_EQ(draw(true), draw(false));
}

// Whole diagrams, as TVelmora draws them with the cache, against the same
// cells rasterised in place. The malformed placements put cells beyond the
// right edge (ranks of nine and more squares) and below the picture (ranks
// after the eighth), where oversized glyphs are cut.
TEST(CoverageCache, DiagramsHoldTheBytesOfRasterisingEveryCellInPlace) {
  const std::vector<std::string> placements = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "pppppppppp/8/8/8/8/8/8/8//pppppppp",
      "rnbqkbnrqpQP/8/8/8/8/8/8/PPPPPPPPP/ppppppppp/KQRBNPkqrbnp",
      "8888888888/pPpPpPpPpPpP",
  };
  for (const std::string& font : Fonts) {
    for (const std::int32_t size : {1, 8, 13, 48}) {
      for (const std::string& placement : placements) {
        TVelmora diagram(placement, Source + font, size, "", 0xE0E2E4, 0x625750);
        diagram.Draw();
        const int side = diagram.Width();
        Bytes inPlace(diagram.BufferSize());
        DrawingObject drawing;
        drawing.coverageCache(false);
        drawing.attach(inPlace.data(), side, side, 4 * side);
        drawing.clearAll(Background);
        drawing.noLine();
        SetUpDiagramText(drawing, testing::LoadedFont(Source + font), size, TextColor);
        DrawGlyphCells(drawing, placement, size);
        ASSERT_EQ(Bytes(diagram.Buffer(), diagram.Buffer() + diagram.BufferSize()), inPlace)
            << font << " at " << size << " px: " << placement;
      }
    }
  }
}

}  // namespace
}  // namespace velmora
