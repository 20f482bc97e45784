/*
 * Compares pictures pixel by pixel, or file by file, with a reference that must come out the same.
 * The tests set a few DiagramOptions, draw parsed FENs and hold the result against TVelmora's
 * buffer, a second renderer, a decoded PNG or a plain colour. Where layouts can differ, RgbaOf
 * first turns a view into tight RGBA rows, so that padding, row direction and channel order drop
 * out of the comparison. One test checks instead which calls refuse their input and with what
 * message.
 */
#include "velmora/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/error_assertions.h"
#include "support/png_decoder.h"
#include "velmora2/velmora.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string FontPath = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";

// A text that does not parse makes std::get throw std::bad_variant_access, so a mistyped FEN fails
// its test instead of drawing something else.
Fen Parsed(const std::string& text) { return std::get<Fen>(ParseFen(text)); }

// A view's pixels as R, G, B, A rows, top first.
Bytes RgbaOf(const PixelView& view) {
  Bytes rgba;
  // Rows are reached through Row alone, so the result is 4 * Width * Height bytes whatever the
  // stride's size or sign.
  for (std::int32_t y = 0; y < view.Height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (std::int32_t x = 0; x < view.Width; ++x, p += 4) {
      const bool bgra = view.Order == PixelOrder::Bgra;
      // Bgra bytes 10, 20, 30, 40 come out as 30, 20, 10, 40: green and alpha keep their places.
      rgba.insert(rgba.end(), {bgra ? p[2] : p[0], p[1], bgra ? p[0] : p[2], p[3]});
    }
  }
  return rgba;
}

TEST(Renderer, WithTheDefaultOptionsDrawsVelmora2sPixels) {
  for (const auto& [fen, size] : {std::pair{Italian, 21}, std::pair{"8/8/8/8/8/8/8/8", 5}}) {
    TVelmora diagram(fen, FontPath, size, "", 0xE0E2E4, 0x625750);
    diagram.Draw();
    DiagramOptions options;
    options.SquareSize = size;
    Renderer renderer(Font::Load(FontPath), options);
    const PixelView picture = renderer.Render(Parsed(fen));
    // Asserted, not just expected: with another width the memcmp below could read past the end of
    // one of the pictures.
    ASSERT_EQ(picture.Width, diagram.Width());
    // One memcmp covers the whole picture because it starts at the last row and runs forward. That
    // holds only while both pictures lie in memory bottom row first, without padding and in the
    // same channel order.
    EXPECT_EQ(std::memcmp(picture.Row(picture.Height - 1), diagram.Buffer(), diagram.BufferSize()),
              0)
        << fen;
  }
}

// Marks, arrows and the side mark composite channel by channel: drawn into
// RGBA rows with padding, top row first, or bottom row first, the picture
// holds the same colours as the renderer's own.
TEST(Renderer, DrawsTheSamePictureIntoAViewOfEitherOrderAndAnyStride) {
  for (const bool transparent : {false, true}) {
    DiagramOptions options;
    options.SquareSize = 12;
    options.Flip = true;
    // Marks are {file, rank} counted from 0, so these are e4 and c3, and the arrow below runs from
    // e2 to e4.
    options.Marks = {{4, 3}, {2, 2}};
    options.Arrows = {{{4, 1}, {4, 3}}};
    options.SideToMove = true;
    if (transparent) options.Background.reset();
    Renderer renderer(Font::Load(FontPath), options);
    // RgbaOf copies the pixels, so the reference does not depend on the view while the same
    // renderer draws again below.
    const Bytes own = RgbaOf(renderer.Render(Parsed(Italian)));
    const std::int32_t side = renderer.Side();
    for (const PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
      // The first stride pads each row by 8 bytes, top row first; the second pads by 4 and runs
      // upwards in memory.
      for (const std::ptrdiff_t stride : {4 * side + 8, -(4 * side + 4)}) {
        Bytes memory(static_cast<std::size_t>(std::abs(stride) * side), 0x5A);
        // A negative stride needs its top row at the highest address. With a side of 3 and a
        // stride of -16 the top is at byte 32, and row 2 ends up at byte 0.
        std::uint8_t* top = stride > 0 ? memory.data() : memory.data() + (side - 1) * -stride;
        const PixelView view{top, side, side, stride, order};
        renderer.Render(Parsed(Italian), view);
        EXPECT_EQ(RgbaOf(view), own) << "stride " << stride << ", transparent " << transparent;
      }
    }
  }
}

TEST(Renderer, SaysWhatItCannotDraw) {
  DiagramOptions options;
  options.SquareSize = 4;
  options.SideToMove = true;
  Renderer renderer(Font::Load(FontPath), options);
  // The FEN itself parses without a side to move; it is the SideToMove option that makes drawing
  // it an error.
  EXPECT_VELMORA_ERROR(renderer.Render(Parsed("8/8/8/8/8/8/8/8")), ErrorKind::Conversion,
                       "the FEN gives no side to move");
  Bytes small(4 * 30 * 30);
  const PixelView wrongSize{small.data(), 30, 30, 4 * 30, PixelOrder::Rgba};
  EXPECT_VELMORA_ERROR(renderer.Render(Parsed(Italian), wrongSize), ErrorKind::Range,
                       "the picture is 30 x 30 pixels, not 40 x 40");
  // Forty pixels need 160 bytes and these rows have 156. The buffer holds 3600 bytes, fewer than
  // forty such rows, so the refusal has to come before a pixel is written.
  const PixelView narrowRows{small.data(), 40, 40, 4 * 39, PixelOrder::Rgba};
  EXPECT_VELMORA_ERROR(renderer.Render(Parsed(Italian), narrowRows), ErrorKind::Range,
                       "the picture's rows are 156 bytes apart, fewer than its width needs");
  options.SquareSize = 3276;
  // The size is refused on construction, with the caller's own limit of 300 in the message.
  EXPECT_VELMORA_ERROR(Renderer(nullptr, options, Limits{300, 1, 1}), ErrorKind::Range,
                       "Square size 3276 is out of range 1 to 300");
}

// A font cut inside its glyph table loads, with the glyphs that lie whole
// before the cut: a picture drawing one of the others fails, naming the
// first it meets, and any other is drawn as with the whole font.
TEST(Renderer, AGlyphThatCannotBeLoadedFailsOnlyThePicturesThatDrawIt) {
  std::ifstream file(FontPath, std::ios::binary);
  const Bytes whole{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  Bytes bytes = whole;
  bytes.resize(10000);  // inside the piece glyphs, after the squares' and the frame's
  DiagramOptions options;
  options.SquareSize = 8;
  Renderer cut(Font::FromBytes(bytes, "cut.ttf"), options);
  Renderer intact(Font::FromBytes(whole, "whole.ttf"), options);
  const auto rowBytes = 4 * static_cast<std::size_t>(cut.Side());
  // The second placement has no black pieces and no white king or queen, so it draws piece glyphs
  // that lie before the cut.
  for (const char* placement : {"8/8/8/8/8/8/8/8", "8/8/8/8/8/8/PPPPPPPP/RNB2BNR"}) {
    const PixelView drawn = cut.Render(Parsed(placement));
    const PixelView expected = intact.Render(Parsed(placement));
    for (std::int32_t y = 0; y < drawn.Height; ++y) {
      ASSERT_EQ(std::memcmp(drawn.Row(y), expected.Row(y), rowBytes), 0) << placement << " " << y;
    }
    // Failing inside the loop makes the second placement follow a failed picture: an error must
    // leave the renderer able to draw.
    EXPECT_VELMORA_ERROR(cut.Render(Parsed(Italian)), ErrorKind::FileOpen,
                         "glyph 0x74 cannot be loaded: the file ends before its outline");
  }
}

// Siblings share their model's tiles, one a thread at once, and write the
// files a renderer of its own writes.
TEST(Renderer, SiblingsOnThreadsWriteTheFilesOfARendererOfItsOwn) {
  DiagramOptions options;
  options.SquareSize = 12;
  options.Marks = {{4, 3}, {2, 2}};
  const std::shared_ptr<const Font> font = Font::Load(FontPath);
  const char* placements[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", Italian,
                              "8/8/8/8/8/8/8/8", "k7/8/8/8/8/8/8/7K"};
  Renderer alone(font, options);
  PngWriter writer(PngFormat::Indexed);
  std::vector<Bytes> expected;
  for (const char* placement : placements) {
    expected.push_back(alone.RenderPng(Parsed(placement), writer));
  }
  const Renderer model(font, options);
  // Sized before the threads start, so the vectors never move and each thread appends to its own
  // without a lock.
  std::vector<std::vector<Bytes>> written(4);
  {
    // The jthreads join at the end of this block, so the files are complete before they are
    // compared.
    std::vector<std::jthread> threads;
    for (std::vector<Bytes>& files : written) {
      threads.emplace_back([&model, &files, &placements] {
        const std::unique_ptr<Renderer> sibling = model.Sibling();
        PngWriter own(PngFormat::Indexed);
        for (int round = 0; round < 3; ++round) {
          for (const char* placement : placements) {
            files.push_back(sibling->RenderPng(Parsed(placement), own));
          }
        }
      });
    }
  }
  for (const std::vector<Bytes>& files : written) {
    ASSERT_EQ(files.size(), 3 * expected.size());
    // Each thread wrote the four placements three times over: file 9 is the second placement of
    // the last round, and 9 % 4 is 1.
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i], expected[i % 4]) << i;
  }
}

// The smallest file has the pixels of the tiles' encoder's, in fewer bytes.
TEST(Renderer, TheSmallestFileHasTheSamePixelsInFewerBytes) {
  DiagramOptions options;
  options.SquareSize = 24;
  Renderer renderer(Font::Load(FontPath), options);
  PngWriter usual(PngFormat::Indexed);
  PngWriter smallest(PngFormat::Indexed, PngCompressor::LibdeflateSmallest);
  for (const char* placement : {Italian, "8/8/8/8/8/8/8/8"}) {
    const Bytes file = renderer.RenderPng(Parsed(placement), usual);
    const Bytes small = renderer.RenderPng(Parsed(placement), smallest);
    const testing::DecodedPng expected = testing::DecodePng(file);
    const testing::DecodedPng decoded = testing::DecodePng(small);
    ASSERT_EQ(decoded.Problem, "") << placement;
    EXPECT_EQ(decoded.Rgba, expected.Rgba) << placement;
    EXPECT_LT(small.size(), file.size()) << placement;
  }
}

TEST(Renderer, WithoutAFontDrawsTheBackgroundAlone) {
  DiagramOptions options;
  options.SquareSize = 3;
  // A null font is accepted here: the position's pieces are left out and each pixel is the opaque
  // default background.
  Renderer renderer(nullptr, options);
  const Bytes rgba = RgbaOf(renderer.Render(Parsed(Italian)));
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    ASSERT_EQ((Bytes{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}),
              (Bytes{0xE0, 0xE2, 0xE4, 0xFF}));
  }
}

}  // namespace
}  // namespace velmora
