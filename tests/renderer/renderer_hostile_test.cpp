// Off-board squares, extreme values and misuse through the public API: each
// a clear error, never a write outside the picture (the suite runs under
// AddressSanitizer).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "support/error_assertions.h"
#include "vector/vector_picture.h"
#include "velmora/renderer.h"

namespace velmora {
namespace {

const std::string FontPath = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
// Multiplied by a square size of 8, either extreme overflows 32 bits, so a square has to be
// refused before any pixel position is computed from it.
constexpr std::int32_t Huge = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();

// Each bad square is put in each field in turn, with everything else valid, so the message must
// name that very field and square.
TEST(Renderer, RefusesEverySquareOffTheBoard) {
  // Several of these have one valid coordinate, such as file 8 with rank 0, so file and rank must
  // each be tested on their own.
  const Square offBoard[] = {{9, 9}, {0, 100000},  {-1, 0},   {8, 0},
                             {0, 8}, {Huge, Huge}, {Least, 3}};
  // Here what is the start of the expected message and place puts the square into the options. The
  // last move and the arrow appear twice, once for each end.
  const struct {
    const char* what;
    std::function<void(DiagramOptions&, Square)> place;
  } fields[] = {
      {"the last move",
       [](DiagramOptions& o, Square s) {
         o.LastMove = Arrow{s, {0, 0}};
       }},
      {"the last move",
       [](DiagramOptions& o, Square s) {
         o.LastMove = Arrow{{4, 4}, s};
       }},
      {"a mark",
       [](DiagramOptions& o, Square s) {
         // The bad mark comes second, behind a valid one on b2, so a check that looked at the
         // first mark alone would fail here.
         o.Marks = {{{1, 1}}, {s}};
       }},
      {"an arrow",
       [](DiagramOptions& o, Square s) {
         o.Arrows = {{s, {3, 3}}};
       }},
      {"an arrow",
       [](DiagramOptions& o, Square s) {
         o.Arrows = {{{3, 3}, s}};
       }},
      {"the king in check", [](DiagramOptions& o, Square s) { o.Check.King = s; }},
  };
  const Fen position = std::get<Fen>(ParseFen("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1"));
  const std::shared_ptr<const Font> font = Font::Load(FontPath);
  for (const auto& field : fields) {
    for (const Square square : offBoard) {
      DiagramOptions options;
      options.SquareSize = 8;
      field.place(options, square);
      // For file 8 and rank 0 as a mark this gives "a mark is off the board: file 8, rank 0 (files
      // and ranks are 0 to 7)".
      const std::string expected = std::string(field.what) + " is off the board: file " +
                                   std::to_string(square.File) + ", rank " +
                                   std::to_string(square.Rank) + " (files and ranks are 0 to 7)";
      EXPECT_VELMORA_ERROR(CheckOptions(options), ErrorKind::Range, expected);
      // The constructor itself has to throw, so no renderer ever exists with such options.
      EXPECT_VELMORA_ERROR(Renderer(font, options), ErrorKind::Range, expected);
    }
  }
  // Every corner of the board is on it.
  DiagramOptions corners;
  corners.SquareSize = 8;
  corners.LastMove = Arrow{{0, 0}, {7, 7}};
  corners.Marks = {{{7, 0}}, {{0, 7}}};
  corners.Arrows = {{{0, 7}, {7, 0}}};
  // No king stands on h8 in this position; a given square needs to be on the board, not to hold a
  // king.
  corners.Check.King = Square{7, 7};
  Renderer renderer(font, corners);
  // Ten squares of 8 pixels: the board's eight and the frame's one on either side.
  EXPECT_EQ(renderer.Render(position).Width, 80);
}

// Overlays passed to Render take the place of those in the renderer's options, and must give the
// same pixels and the same PNG file as a renderer built with them.
TEST(Renderer, DrawsEachPicturesOwnOverlaysAsARendererOfThemWould) {
  const std::shared_ptr<const Font> font = Font::Load(FontPath);
  const Fen position =
      std::get<Fen>(ParseFen("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3"));
  DiagramOptions base;
  base.SquareSize = 16;
  // This mark on e5 is in none of the frames below. If the shared renderer added its own marks to
  // a frame's, the first frame, which is empty, would already differ.
  base.Marks = {{{4, 4}}};
  // The members are the last move, the marks, the arrows and the check, in that order. The last
  // frame has an arrow from a1 to itself and the automatic check.
  const Overlays frames[] = {
      {},
      {Arrow{{6, 0}, {5, 2}}, {}, {}, {}},
      {Arrow{{4, 1}, {4, 3}},
       {{{3, 3}}, {{2, 5}, Color{255, 0, 0, 128}}},
       {{{2, 3}, {5, 6}}},
       {false, Square{4, 7}}},
      {std::nullopt, {}, {{{0, 0}, {0, 0}}}, {true, std::nullopt}},
  };
  // One renderer draws all the frames, so anything left from an earlier one shows up as a
  // difference, for instance the full third frame beneath the fourth.
  Renderer shared(font, base);
  for (const Overlays& overlays : frames) {
    DiagramOptions own = base;
    own.LastMove = overlays.LastMove;
    own.Marks = overlays.Marks;
    own.Arrows = overlays.Arrows;
    own.Check = overlays.Check;
    Renderer alone(font, own);
    const PixelView expected = alone.Render(position);
    const PixelView drawn = shared.Render(position, overlays);
    ASSERT_EQ(drawn.Height, expected.Height);
    for (std::int32_t y = 0; y < drawn.Height; ++y) {
      // Just the four bytes of each visible pixel are compared, row by row, so the two views may
      // have different row strides.
      ASSERT_EQ(
          std::memcmp(drawn.Row(y), expected.Row(y), 4 * static_cast<std::size_t>(drawn.Width)), 0)
          << "row " << y;
    }
    PngWriter writer;
    // The same writer encodes both files, so a difference can come from the pixels or from state
    // kept between two encodings.
    const std::vector<std::uint8_t> file = alone.RenderPng(position, writer);
    EXPECT_EQ(shared.RenderPng(position, overlays, writer), file);
  }
  Overlays offBoard;
  offBoard.Marks = {{{8, 8}}};
  // These overlays arrive after construction, when the options were already checked, so Render has
  // to check them itself.
  EXPECT_VELMORA_ERROR(shared.Render(position, offBoard), ErrorKind::Range,
                       "a mark is off the board: file 8, rank 8 (files and ranks are 0 to 7)");
}

TEST(PngWriter, RefusesAPictureWithoutPixels) {
  // Exactly one pixel of four bytes, so a writer that trusted a wrong size or stride would read
  // past the array.
  std::uint8_t pixel[4] = {1, 2, 3, 4};
  const struct {
    PixelView view;
    const char* message;
  } cases[] = {
      {PixelView{}, "the picture has no pixels"},
      {PixelView{nullptr, 1, 1, 4, PixelOrder::Rgba}, "the picture has no pixels"},
      {PixelView{pixel, 0, 1, 4, PixelOrder::Rgba},
       "the picture is 0 x 1 pixels, not at least 1 x 1"},
      {PixelView{pixel, 1, -3, 4, PixelOrder::Rgba},
       "the picture is 1 x -3 pixels, not at least 1 x 1"},
      {PixelView{pixel, 1, 1, 2, PixelOrder::Rgba},
       "the picture's rows are 2 bytes apart, fewer than its width needs"},
  };
  // Indexed and RGBA, each with and without grey, must refuse the same views with the same
  // messages.
  for (const PngFormat format : {PngFormat::Indexed, PngFormat::Rgba}) {
    for (const bool grey : {false, true}) {
      PngPrint print;
      print.Grey = grey;
      PngWriter writer(format, PngCompressor::Libdeflate, print);
      for (const auto& c : cases) {
        EXPECT_VELMORA_ERROR(writer.Encode(c.view), ErrorKind::Range, c.message);
      }
      // The same writer has just refused every case, and must still encode a valid picture: an
      // error leaves it usable.
      EXPECT_FALSE(writer.Encode(PixelView{pixel, 1, 1, 4, PixelOrder::Rgba}).empty());
    }
  }
}

// Png encodes the picture drawn last, so without a Render before it there is nothing to encode,
// and it must say so rather than write a blank file.
TEST(Renderer, PngBeforeAnyPictureIsAnError) {
  for (const PngFormat format : {PngFormat::Indexed, PngFormat::Rgba}) {
    DiagramOptions options;
    options.SquareSize = 8;
    Renderer renderer(Font::Load(FontPath), options);
    PngWriter writer(format);
    EXPECT_VELMORA_ERROR(renderer.Png(writer), ErrorKind::Range,
                         "no picture is drawn yet: Render one before asking for its PNG file");
  }
}

TEST(Renderer, RefusesGlyphsBeyondTheOutlineBoundsInEveryFormat) {
  const std::string fixtures = VELMORA_SOURCE_DIR "/tests/fixtures/";
  const struct {
    std::string font;
    const char* message;
  } cases[] = {
      {fixtures + "far.ttf",
       "glyph 0x2A cannot be loaded: its outline reaches 1000 em from its origin, more than the 4 "
       "a glyph may"},
      {fixtures + "overflow.ttf",
       "glyph 0x2B cannot be loaded: its outline has 16376 points, more than the 4096 a glyph "
       "may have"},
  };
  const Fen empty = std::get<Fen>(ParseFen("8/8/8/8/8/8/8/8 w - - 0 1"));
  for (const auto& c : cases) {
    // Loading the font succeeds, and so does building the renderer; the glyph is refused when a
    // picture first needs it.
    const std::shared_ptr<const Font> font = Font::Load(c.font);
    DiagramOptions options;
    options.SquareSize = 48;
    // Without frame or pieces, what remains are the squares, which come from the font's glyphs as
    // long as no solid colours are set. An empty board is therefore enough to reach the bad glyph.
    options.Frame = false;
    Renderer renderer(font, options);
    EXPECT_VELMORA_ERROR(renderer.Render(empty), ErrorKind::FileOpen, c.message);
    for (const VectorFormat format : {VectorFormat::Svg, VectorFormat::Pdf}) {
      EXPECT_VELMORA_ERROR(RenderVectorDiagram(font, options, empty, format), ErrorKind::FileOpen,
                           c.message);
    }
  }
  // Pawns that reach 4 em, drawn alone on solid squares: a picture's pixels,
  // and vector files up to the points cairo holds.
  const std::shared_ptr<const Font> far = Font::Load(fixtures + "far.ttf");
  DiagramOptions options;
  // Solid colours replace the square glyphs, so the glyph refused above is not needed and the same
  // font can draw.
  options.Squares = SquareColors{{240, 217, 181, 255}, {181, 136, 99, 255}};
  options.SquareSize = 16;
  const Fen pawns = std::get<Fen>(ParseFen("8/pppppppp/8/8/8/8/PPPPPPPP/8 w - - 0 1"));
  EXPECT_EQ(Renderer(far, options).Render(pawns).Width, 160);
  for (const VectorFormat format : {VectorFormat::Svg, VectorFormat::Pdf}) {
    // At 4 em a pawn reaches 4 x 2048 = 8192 points, exactly the most allowed, while 2100 gives
    // 8400 and is refused. The size is set anew for each format because the previous round left it
    // at 2100.
    options.SquareSize = 2048;
    EXPECT_FALSE(RenderVectorDiagram(far, options, pawns, format).empty());
    options.SquareSize = 2100;
    EXPECT_VELMORA_ERROR(RenderVectorDiagram(far, options, pawns, format), ErrorKind::Range,
                         "glyph 0x6F reaches 8400 points from its origin at 2100 points a "
                         "square, more than the 8192 a vector file holds");
  }
}

}  // namespace
}  // namespace velmora
