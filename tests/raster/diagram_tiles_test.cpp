/*
 * Renders the same boards from tiles and by plain drawing, requires equal bytes from both, and
 * checks that the indexed PNG made from the tiles decodes to those pixels. Looks() lists the
 * fonts, sizes and layouts, StyleOf turns one look and size into a BoardStyle, and Board holds a
 * renderer and the buffer it draws into. The indexed picture belongs to the last Render call, so
 * tests render first, check the pointer for null and then ask for the file. Other tests pin down
 * which pictures have no indexed form, and let Pillow and pngcheck read the files.
 */
#include "raster/diagram_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "layout/board_scene.h"
#include "raster/board_picture.h"
#include "support/child_process.h"
#include "support/png_decoder.h"
#include "support/temp_dir.h"
#include "velmora/font.h"

namespace velmora {
namespace {

using testing::Bytes;

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R";
// Pictures that are no plain grid of tiles: a short placement leaves
// squares empty, a long rank puts a glyph on a frame cell.
constexpr const char* Unusual[] = {"pp9", "8/8/8/8/8/8/8/8", "rnbqkbnrr/pppppppp"};

// The suffix is kept with its hyphen: "tolvendi-serif" gives tolvendi-serif/tolvfont-serif.ttf,
// plain "tolvendi" gives tolvendi/tolvfont.ttf. Another name without a hyphen would make substr
// throw, because find returns npos.
std::string FontPath(const std::string& name) {
  return VELMORA_SOURCE_DIR "/fonts/" + name + "/tolvfont" +
         (name == "tolvendi" ? "" : name.substr(name.find('-'))) + ".ttf";
}

struct LookCase {
  std::string Font;
  std::vector<std::int32_t> Sizes;
  LayoutOptions Layout;
  bool Transparent = false;
  bool Marked = false;
};

// GoogleTest finds this by argument-dependent lookup when it prints a test's parameter; without it
// the struct would show as raw bytes.
void PrintTo(const LookCase& look, std::ostream* out) { *out << look.Font; }

BoardStyle StyleOf(const LookCase& look, std::int32_t size) {
  BoardStyle style;
  style.Typeface = Font::Load(FontPath(look.Font));
  style.SquareSize = size;
  style.Ink = agg::rgba8(0x62, 0x57, 0x50, 255);
  if (!look.Transparent) style.Background = agg::rgba8(0xE0, 0xE2, 0xE4, 255);
  style.Layout = look.Layout;
  style.MarkColor = agg::rgba8(0xFF, 0xD7, 0x00, 0x80);
  // {4, 3} is listed twice, so a square marked twice must also come out alike in both
  // compositions.
  if (look.Marked) style.Marks = {{4, 3}, {3, 4}, {0, 0}, {4, 3}};
  return style;
}

// A renderer and a picture of its own.
class Board {
 public:
  explicit Board(BoardStyle style, Composition composition = Composition::Tiles)
      : renderer_(std::move(style), composition) {
    picture_.Width = renderer_.Side();
    picture_.Height = renderer_.Height();
    // The width serves for both axes, as it does in the comparisons below. Widening to 64 bits
    // first keeps the product from overflowing 32-bit arithmetic.
    const auto side = static_cast<std::uint64_t>(picture_.Width);
    picture_.Pixels = AllocatePixelBuffer(BytesPerPixel * side * side);
  }

  // The reference is to this board's single picture, which the next Render overwrites. Comparing
  // two renderings therefore takes two boards.
  const BoardPicture& Render(const char* placement, SideToMove side) {
    renderer_.Draw(renderer_.Scene(placement, side), picture_.View());
    return picture_;
  }
  // Null when the last picture was not composed from tiles, so callers test it before use.
  DiagramTiles* IndexedPicture() { return renderer_.IndexedPicture(); }

 private:
  BoardRenderer renderer_;
  BoardPicture picture_;
};

// The plain look has to stay first: later tests take Looks().front() and expect an indexed picture
// from it, which a marked look may not have.
std::vector<LookCase> Looks() {
  std::vector<std::int32_t> small;
  for (std::int32_t size = 1; size < 24; ++size) small.push_back(size);
  const std::vector<std::int32_t> some = {1, 7, 16, 24, 48};
  return {
      {"tolvendi", small, {}, false, false},
      {"tolvendi", {24, 37, 64}, {}, false, false},
      {"tolvendi", {100}, {}, false, false},
      {"tolvendi", {150}, {}, false, false},
      {"tolvendi", {200}, {}, false, false},
      {"tolvendi-serif", some, {}, false, false},
      {"tolvendi-sans", some, {true, true, true}, false, true},
      {"tolvendi-small", some, {false, false, true}, true, false},
      {"tolvendi", some, {true, false, false}, true, true},
      {"tolvendi", {5, 48}, {false, true, false}, false, true},
  };
}

// The indexed file of the renderer's last picture.
Bytes IndexedFile(Board& renderer) {
  Bytes file;
  // The pointer is not tested here, so the caller must know that the last picture has an indexed
  // form.
  renderer.IndexedPicture()->AppendPng(file);
  return file;
}

std::string Describe(const LookCase& look, std::int32_t size, const char* placement) {
  return look.Font + " at " + std::to_string(size) + (look.Transparent ? " transparent" : "") +
         (look.Marked ? " marked" : "") + " flip " + std::to_string(look.Layout.Flip) +
         " coordinates " + std::to_string(look.Layout.Coordinates) + " frame " +
         std::to_string(look.Layout.Frame) + ": " + placement;
}

class ComposedLook : public ::testing::TestWithParam<LookCase> {};

// One test per look, with its sizes looped inside. Both boards draw all placements in turn, so a
// renderer is also tested on what an earlier position left behind in it.
TEST_P(ComposedLook, HasTheDrawnPixelsAndDecodesToThem) {
  const LookCase& look = GetParam();
  for (const std::int32_t size : look.Sizes) {
    Board tiled(StyleOf(look, size));
    Board drawn(StyleOf(look, size), Composition::Drawing);
    // The vector holds the addresses of these arrays, and the tests below compare pointers, not
    // text. An equal string stored elsewhere would not count as Start or Italian.
    std::vector<const char*> placements = {Start, Italian};
    placements.insert(placements.end(), std::begin(Unusual), std::end(Unusual));
    for (const char* placement : placements) {
      const std::string what = Describe(look, size, placement);
      const BoardPicture& picture = tiled.Render(placement, SideToMove::None);
      const BoardPicture& expected = drawn.Render(placement, SideToMove::None);
      const std::size_t bytes = BytesPerPixel * picture.Width * picture.Width;
      // An assertion, not an expectation, because the decoded file is later held against the drawn
      // buffer and would only repeat the same difference.
      ASSERT_EQ(std::memcmp(picture.Pixels.get(), expected.Pixels.get(), bytes), 0) << what;
      EXPECT_EQ(drawn.IndexedPicture(), nullptr);
      // Marked squares may hold more colours than one palette.
      if (!look.Marked && (placement == Start || placement == Italian)) {
        ASSERT_NE(tiled.IndexedPicture(), nullptr) << what;
      }
      // Decoding the other placements adds nothing the first two miss.
      if (tiled.IndexedPicture() == nullptr || (placement != Start && placement != Italian)) {
        continue;
      }
      const testing::DecodedPng png = testing::DecodePng(IndexedFile(tiled));
      ASSERT_EQ(png.Problem, "") << what;
      // Colour type 3 is PNG's indexed colour: the pixels are palette entries.
      EXPECT_EQ(png.ColourType, 3) << what;
      EXPECT_EQ(png.HasTransparency, look.Transparent) << what;
      // The reference is the drawn picture, so tiles, palette and encoding are checked together in
      // one comparison.
      ASSERT_EQ(png.Rgba,
                testing::RgbaOfBuffer(expected.Pixels.get(), picture.Width, picture.Width))
          << what;
    }
  }
}

// GoogleTest accepts only letters, digits and underscores here, hence the replaced hyphens, and
// names must differ within the suite. The size range tells the plain looks apart: {100} gives
// tolvendi_100_to_100, the small sizes tolvendi_1_to_23.
std::string NameOf(const ::testing::TestParamInfo<LookCase>& info) {
  const LookCase& look = info.param;
  std::string name = look.Font + "_" + std::to_string(look.Sizes.front()) + "_to_" +
                     std::to_string(look.Sizes.back());
  std::replace(name.begin(), name.end(), '-', '_');
  if (look.Transparent) name += "_transparent";
  if (look.Marked) name += "_marked";
  if (look.Layout.Flip) name += "_flipped";
  if (!look.Layout.Coordinates) name += "_plain_edges";
  if (!look.Layout.Frame) name += "_no_frame";
  return name;
}

INSTANTIATE_TEST_SUITE_P(DiagramTiles, ComposedLook, ::testing::ValuesIn(Looks()), NameOf);

// The first rank of Unusual[2] has nine pieces. Rendering "pp9" next on the same board shows that
// the refusal holds for one picture and does not stick to the renderer.
TEST(DiagramTiles, TheLongRankIsDrawnNotComposed) {
  Board renderer(StyleOf(Looks().front(), 12));
  renderer.Render(Unusual[2], SideToMove::None);
  EXPECT_EQ(renderer.IndexedPicture(), nullptr);
  renderer.Render(Unusual[0], SideToMove::None);
  EXPECT_NE(renderer.IndexedPicture(), nullptr) << "empty squares are tiles too";
}

TEST(DiagramTiles, OverlaysLeaveThePictureToTheRgbaPath) {
  BoardStyle style = StyleOf(Looks().front(), 12);
  style.Arrows = {{{4, 1}, {4, 3}}};
  // Board takes the style by value, so clearing the arrows afterwards does not touch this one.
  Board arrows(style);
  arrows.Render(Start, SideToMove::None);
  EXPECT_EQ(arrows.IndexedPicture(), nullptr);
  // Without the arrows, the side to move is the only overlay left to explain a null.
  style.Arrows.clear();
  Board side(style);
  side.Render(Start, SideToMove::White);
  EXPECT_EQ(side.IndexedPicture(), nullptr);
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are written
  // out before another program opens the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Pillow and pngcheck, programs of their own, read the files as the tests'
// decoder does: every file as its own pixels.
TEST(DiagramTiles, PillowAndPngcheckReadTheIndexedFiles) {
  const testing::TempDir dir;
  std::vector<std::string> files;
  for (const LookCase& look : Looks()) {
    for (const std::int32_t size : {1, 24, 48}) {
      Board renderer(StyleOf(look, size));
      const BoardPicture& picture = renderer.Render(Italian, SideToMove::None);
      if (look.Marked && renderer.IndexedPicture() == nullptr) continue;
      ASSERT_NE(renderer.IndexedPicture(), nullptr) << look.Font << " at " << size;
      // Numbered by the files kept so far, so skipped looks leave no gap and the first file is
      // 0.png, which the last expectation names. Each PNG has its expected pixels beside it under
      // the same number.
      const std::string name = std::to_string(files.size());
      WriteBytes(dir / (name + ".png"), IndexedFile(renderer));
      WriteBytes(dir / (name + ".rgba"),
                 testing::RgbaOfBuffer(picture.Pixels.get(), picture.Width, picture.Width));
      files.push_back(name + ".png");
    }
  }
  // A failed assert ends the script with a nonzero status. Under -c, sys.argv[0] is the option
  // itself, so the printed count is one less than the length; name[:-4] cuts off ".png".
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "for name in sys.argv[1:]:\n"
      "    image = Image.open(name)\n"
      "    assert image.mode == 'P', name\n"
      "    pixels = image.convert('RGBA').tobytes()\n"
      "    with open(name[:-4] + '.rgba', 'rb') as expected:\n"
      "        assert pixels == expected.read(), name\n"
      "print('same', len(sys.argv) - 1)\n";
  std::vector<std::string> arguments = {"-c", script};
  arguments.insert(arguments.end(), files.begin(), files.end());
  // The file names are relative, so the program depends on being given the directory.
  const testing::Outcome pillow = testing::RunProgram("/usr/bin/python3", arguments, dir.Path());
  EXPECT_EQ(pillow.status, 0) << pillow.err;
  // Comparing the count shows that the script went through the whole list.
  EXPECT_EQ(pillow.out, "same " + std::to_string(files.size()) + "\n");
  std::vector<std::string> checked = {"-v"};
  checked.insert(checked.end(), files.begin(), files.end());
  const testing::Outcome pngcheck = testing::RunProgram("/usr/bin/pngcheck", checked, dir.Path());
  EXPECT_EQ(pngcheck.status, 0) << pngcheck.out << pngcheck.err;
  EXPECT_NE(pngcheck.out.find("No errors detected in 0.png"), std::string::npos) << pngcheck.out;
}

}  // namespace
}  // namespace velmora
