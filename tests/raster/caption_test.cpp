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

TEST(PlaceCaption, CentresTheLineAndShrinksWhatWouldNotFit) {
  // A line 4 em wide fits 480 pixels at half of a 48 px square.
  const CaptionPlacement short_line = PlaceCaption(4, 0.9, -0.2, 480, 48);
  EXPECT_DOUBLE_EQ(short_line.Em, 24);
  EXPECT_DOUBLE_EQ(short_line.Left, (480 - 4 * 24) / 2.0);
  EXPECT_DOUBLE_EQ(short_line.Baseline, 24 - 0.7 * 24 / 2);
  // 40 em would take 960 pixels: the room is 480 less a quarter square a side.
  const CaptionPlacement long_line = PlaceCaption(40, 0.9, -0.2, 480, 48);
  EXPECT_DOUBLE_EQ(long_line.Em, (480 - 24) / 40.0);
  EXPECT_DOUBLE_EQ(long_line.Left, 12);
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
  writer.Write(band.View, 48, "White to move", colour);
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
  writer.Write(band.View, 24, "A caption far too long for a small diagram of 240 pixels", colour);
  const InkBox box = InkOf(band, colour);
  ASSERT_GE(box.Right, 0) << "no ink";
  EXPECT_GE(box.Left, 5);
  EXPECT_LE(box.Right, 240 - 5);
}

TEST(CaptionWriter, WithoutAFaceSetsNothing) {
  CaptionWriter writer(nullptr);
  Band band = EmptyBand(48, 12);
  writer.Write(band.View, 12, "White to move", agg::rgba8(0, 0, 0, 255));
  EXPECT_EQ(band.Pixels, std::vector<std::uint8_t>(band.Pixels.size(), 0));
}

}  // namespace
}  // namespace velmora
