#include "raster/caption.h"

#include <gtest/gtest.h>

#include <vector>

#include "png/pixel_buffer.h"

namespace velmora {
namespace {

const std::string Face = VELMORA_SOURCE_DIR "/fonts/caption/DejaVuSans.ttf";

TEST(DecodeUtf8, GivesCodePointsAndReplacesWhatIsNoUtf8) {
  const std::pair<std::string, std::u32string> cases[] = {
      {"White to move", U"White to move"},
      {"Zugzwang \xE2\x80\x94 1.e4", U"Zugzwang \u2014 1.e4"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\tb\nc\x7F", U"abc"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE2\x80", U"\uFFFD\uFFFD"},            // cut short
      {"\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\x80x", U"\uFFFDx"},
      {"", U""},
  };
  for (const auto& [text, codes] : cases) EXPECT_EQ(DecodeUtf8(text), codes) << text;
}

// Letters of half an em, a space after every five (a count of 6n + 5 ends in one).
std::vector<CaptionLetter> EvenLetters(std::size_t count, bool spaces = true) {
  std::vector<CaptionLetter> letters(count, CaptionLetter{0.5, 0, false});
  for (std::size_t i = 5; spaces && i < count; i += 6) letters[i].Space = true;
  return letters;
}

double LineWidth(const CaptionSetting& setting, const CaptionLine& line, double ellipsis) {
  return (0.5 * static_cast<double>(line.End - line.Begin) + (line.Ellipsis ? ellipsis : 0)) *
         setting.Em;
}

TEST(LayOutCaption, OneLineAsAlwaysThenTwoLinesThenSmallerThenCut) {
  struct Case {
    const char* Name;
    std::size_t Letters;
    bool Spaces;
    std::int32_t Width, Square, BandLines;
    double Em;
    std::size_t Lines;
    bool Cut;
  };
  const Case cases[] = {
      // 4 em fits 480 pixels at half a 48 px square, in either band.
      {"short", 8, true, 480, 48, 1, 24, 1, false},
      {"short in two", 8, true, 480, 48, 2, 24, 1, false},
      // 22 em in one line's band shrinks to the room, 480 less a quarter square a side.
      {"shrunk", 44, true, 480, 48, 1, 456.0 / 22, 1, false},
      // Two lines' band: wraps at the normal size before it shrinks.
      {"wrapped", 58, true, 480, 48, 2, 24, 2, false},
      {"one long word broken", 60, false, 240, 24, 2, 12, 2, false},
      {"wrapped smaller", 118, true, 480, 48, 2, 0, 2, false},
      // At the least size what two lines cannot hold is cut.
      {"cut in two", 400, true, 240, 24, 2, 8, 2, true},
      {"cut in one", 400, true, 240, 24, 1, 8, 1, true},
  };
  const double ellipsis = 1;
  for (const Case& c : cases) {
    const CaptionSetting setting = LayOutCaption(EvenLetters(c.Letters, c.Spaces), 0.9, -0.2,
                                                 ellipsis, c.Width, c.Square, c.BandLines);
    SCOPED_TRACE(c.Name);
    if (c.Em > 0) {
      EXPECT_NEAR(setting.Em, c.Em, 1e-9);
    }
    EXPECT_GE(setting.Em, MinCaptionEm(c.Square));
    EXPECT_LE(setting.Em, c.Square / 2.0);
    ASSERT_EQ(setting.Lines.size(), c.Lines);
    const double room = c.Width - c.Square / 2.0;
    std::size_t next = 0;
    for (const CaptionLine& line : setting.Lines) {
      // Each line starts where the one before ended, a space between left out.
      if (line.Begin == next + 1) {
        EXPECT_TRUE(c.Spaces);
      }
      EXPECT_LE(line.Begin, next + 1);
      EXPECT_GE(line.Begin, next);
      next = line.End;
      const double width = LineWidth(setting, line, ellipsis);
      EXPECT_LE(width, room + 1e-9);
      EXPECT_NEAR(line.Left, (c.Width - width) / 2, 1e-9);
    }
    EXPECT_EQ(setting.Lines.back().Ellipsis, c.Cut);
    if (!c.Cut) {
      EXPECT_EQ(next, c.Letters);
    }
    if (c.Lines == 2) {
      // Apart, and both within the band.
      EXPECT_GT(setting.Lines[0].Baseline - 0.2 * setting.Em,
                setting.Lines[1].Baseline + 0.9 * setting.Em);
      EXPECT_LT(setting.Lines[0].Baseline + 0.9 * setting.Em, CaptionBandHeight(c.Square, 2));
      EXPECT_GT(setting.Lines[1].Baseline - 0.2 * setting.Em, 0);
    }
  }
  // One line's band and its baseline as they always were.
  const CaptionSetting short_line = LayOutCaption(EvenLetters(8), 0.9, -0.2, 1, 480, 48, 1);
  EXPECT_DOUBLE_EQ(short_line.Lines[0].Baseline, 24 - 0.7 * 24 / 2);
  EXPECT_EQ(CaptionBandHeight(48), 48);
  EXPECT_EQ(CaptionBandHeight(48, 2), 72);
}

TEST(LayOutCaption, BreaksAtTheLastSpaceThatFits) {
  // "aaaa bbbb cccc" at 1 em a letter: 9 ems hold "aaaa bbbb", not the "cccc" after it.
  std::vector<CaptionLetter> letters(14, CaptionLetter{1, 0, false});
  letters[4].Space = letters[9].Space = true;
  const CaptionSetting setting = LayOutCaption(letters, 0.9, -0.2, 1, 9 * 5 + 5, 10, 2);
  ASSERT_EQ(setting.Lines.size(), 2u);
  EXPECT_DOUBLE_EQ(setting.Em, 5);
  EXPECT_EQ(setting.Lines[0].End, 9u);
  EXPECT_EQ(setting.Lines[1].Begin, 10u);
}

TEST(MinCaptionEm, EightPixelsOrAThirdOfASquareNeverMoreThanHalf) {
  EXPECT_DOUBLE_EQ(MinCaptionEm(12), 6);
  EXPECT_DOUBLE_EQ(MinCaptionEm(24), 8);
  EXPECT_DOUBLE_EQ(MinCaptionEm(80), 24);
}

struct Band {
  std::vector<std::uint8_t> Pixels;  // row 0 at the bottom
  PixelView View;
};

Band EmptyBand(std::int32_t width, std::int32_t height) {
  Band band;
  band.Pixels.assign(static_cast<std::size_t>(width * height * 4), 0);
  band.View = BottomUpView(band.Pixels.data(), width, height);
  return band;
}

std::shared_ptr<const Font> CaptionFace() { return Font::Load(Face); }

struct InkBox {
  int Left = 1 << 20, Right = -1, Bottom = 1 << 20, Top = -1;
};

InkBox InkOf(const Band& band, const agg::rgba8& colour) {
  InkBox box;
  for (int y = 0; y < band.View.Height; ++y) {
    for (int x = 0; x < band.View.Width; ++x) {
      const std::uint8_t* p = &band.Pixels[static_cast<std::size_t>((y * band.View.Width + x) * 4)];
      if (p[3] == 0) continue;
      // Over a transparent band the pixels keep the colour itself.
      EXPECT_EQ(p[0], colour.b);
      EXPECT_EQ(p[2], colour.r);
      box = {std::min(box.Left, x), std::max(box.Right, x), std::min(box.Bottom, y),
             std::max(box.Top, y)};
    }
  }
  return box;
}

TEST(CaptionWriter, SetsTheLineCentredInTheBand) {
  CaptionWriter writer(CaptionFace());
  const agg::rgba8 colour(0x6B, 0x4E, 0x31, 255);
  Band band = EmptyBand(480, CaptionBandHeight(48));
  writer.Write(band.View, 48, 1, "White to move", colour);
  const InkBox box = InkOf(band, colour);
  ASSERT_GE(box.Right, 0) << "no ink";
  EXPECT_NEAR((box.Left + box.Right) / 2.0, 240, 3);
  EXPECT_NEAR((box.Bottom + box.Top) / 2.0, 24, 4);
  // Capitals at half a square per em stand about a third of the band high.
  EXPECT_GE(box.Top - box.Bottom, 15);
  EXPECT_LT(box.Right - box.Left, 480 - 24);
}

TEST(CaptionWriter, ShrinksALongLineIntoThePicture) {
  CaptionWriter writer(CaptionFace());
  const agg::rgba8 colour(0, 0, 0, 255);
  Band band = EmptyBand(240, CaptionBandHeight(24));
  writer.Write(band.View, 24, 1, "A caption far too long for a small diagram of 240 pixels",
               colour);
  const InkBox box = InkOf(band, colour);
  ASSERT_GE(box.Right, 0) << "no ink";
  EXPECT_GE(box.Left, 5);
  EXPECT_LE(box.Right, 240 - 5);
}

TEST(CaptionWriter, WithoutAFaceSetsNothing) {
  CaptionWriter writer(nullptr);
  Band band = EmptyBand(48, 12);
  writer.Write(band.View, 12, 1, "White to move", agg::rgba8(0, 0, 0, 255));
  EXPECT_EQ(band.Pixels, std::vector<std::uint8_t>(band.Pixels.size(), 0));
}

TEST(CaptionLetters, TakeEachLetterFromTheFirstFaceWithItAndKernNoTwoFaces) {
  // The diagram font's Unicode map has a few Latin capitals ("T", "V") but
  // no small "a" or "y", nor a space.
  const CaptionOutlines outlines = OpenCaptionOutlines(
      {Font::Load(VELMORA_SOURCE_DIR "/fonts/tolvendi-sans/tolvfont-sans.ttf"), CaptionFace()});
  const CaptionOutlines alone = OpenCaptionOutlines({CaptionFace()});
  const std::u32string codes = U"Ta Ay";
  const std::vector<CaptionLetter> mixed = CaptionLetters(codes, outlines.Faces);
  const std::vector<CaptionLetter> own = CaptionLetters(codes, alone.Faces);
  ASSERT_EQ(mixed.size(), 5u);
  const std::size_t faces[] = {0, 1, 1, 1, 1};
  for (std::size_t i = 0; i < mixed.size(); ++i) EXPECT_EQ(mixed[i].Face, faces[i]) << i;
  EXPECT_DOUBLE_EQ(mixed[0].Advance, 1);  // the diagram font's "T"
  // DejaVu kerns "Ta", but not a "T" of another face; its own "Ay" it kerns.
  EXPECT_LT(own[1].Kerning, 0);
  EXPECT_EQ(mixed[1].Kerning, 0);
  EXPECT_LT(own[4].Kerning, 0);
  EXPECT_EQ(mixed[4].Kerning, own[4].Kerning);
  const CaptionGlyphs placed = PlaceCaptionGlyphs("Ta Ay", outlines.Faces, 480, 528, 48, 1);
  ASSERT_EQ(placed.Glyphs.size(), 5u);
  for (std::size_t i = 0; i < placed.Glyphs.size(); ++i)
    EXPECT_EQ(placed.Glyphs[i].Face, faces[i]) << i;
  // Unkerned: the "a" one advance of the diagram font's "T" on.
  EXPECT_DOUBLE_EQ(placed.Glyphs[1].X - placed.Glyphs[0].X, placed.Ppem);
}
}  // namespace
}  // namespace velmora
