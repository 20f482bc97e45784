#include "vector/vector_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>

#include "font/font_search.h"
#include "layout/board_scene.h"
#include "support/child_process.h"
#include "support/png_decoder.h"
#include "support/temp_dir.h"
#include "velmora/error.h"
#include "velmora/renderer.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

using testing::Bytes;

const std::string FontDirectory = VELMORA_SOURCE_DIR "/fonts/";
const std::string DefaultFont = FontDirectory + "tolvendi/tolvfont.ttf";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";
constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// How far another renderer's pixels may be from the raster renderer's, both
// composited over white: the mean absolute difference per colour channel,
// and the share of pixels with a channel off by more than a quarter of the
// range. The renderers anti-alias the thin hatch lines differently:
// rsvg-convert is within 0.5 of ours, while pdftoppm takes 4 x 4 samples a
// pixel (17 levels of coverage) and fills a little wider, about 2 to 5
// darker on the mean, and places the caption's small letters a little
// differently.
// So that a small thing left out shows (a king's glow, a circle), the
// square that differs most is held to a mean of its own.
struct Tolerance {
  double Mean = 0;
  double FarShare = 0;
  double WorstCell = 0;
};
// The values are Mean, FarShare and WorstCell in that order. At 48 px a square a framed picture
// has 480 x 480 = 230,400 pixels, so a far share of 0.001 lets 230 of them be far off.
constexpr Tolerance SvgTolerance = {1.0, 0.001, 6.0};
constexpr Tolerance PdfTolerance = {6.0, 0.01, 20.0};
// Compare tests with a strict "greater than", so a channel off by exactly 64 does not yet make its
// pixel a far one.
constexpr int FarDifference = 64;

// Takes only text that ParseFen accepts: on any other result std::get throws, and the test fails
// instead of drawing a different board.
Fen Position(const char* fen) { return std::get<Fen>(ParseFen(fen)); }

// Both fonts are named by their path in the source tree. The caption font is set even though no
// caption is, so that a test needs to fill in only Caption to get one.
DiagramOptions Plain(std::int32_t size) {
  DiagramOptions options;
  options.Font = DefaultFont;
  options.CaptionFont = FontDirectory + "caption/DejaVuSans.ttf";
  options.SquareSize = size;
  return options;
}

// The vector file of the position drawn with the options.
std::vector<std::uint8_t> VectorFile(const DiagramOptions& options, const char* fen,
                                     VectorFormat format) {
  // The font comes from options.Font, as it does in RasterPicture, so a Look that changes the font
  // changes both sides of the comparison.
  return RenderVectorDiagram(Font::Load(options.Font), options, Position(fen), format);
}

// Copies the whole range, so zero bytes inside a PDF do not end the string.
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Either Problem is empty and Rgba has exactly the requested width and height, or Problem says
// what went wrong and Rgba is empty.
struct Rasterised {
  std::string Problem;
  Bytes Rgba;  // top row first
};

// The vector file drawn by an independent renderer at one pixel a point.
Rasterised Rasterise(const std::vector<std::uint8_t>& file, VectorFormat format, int width,
                     int height) {
  // The directory has to last until the PNG has been read back, so it belongs to the whole
  // function.
  const testing::TempDir dir;
  const std::string in = dir / (format == VectorFormat::Svg ? "in.svg" : "in.pdf");
  testing::WriteFile(in, Text(file));
  // rsvg-convert is told the size in pixels. pdftoppm takes it from the page, where 72 dots an
  // inch make a point one pixel. pdftoppm adds ".png" to the name it is given, so both branches
  // leave their picture in out.png.
  const testing::Outcome outcome =
      format == VectorFormat::Svg
          ? testing::RunProgram("/usr/bin/rsvg-convert",
                                {"-w", std::to_string(width), "-h", std::to_string(height), "-o",
                                 dir / "out.png", in},
                                dir.Path())
          : testing::RunProgram("/usr/bin/pdftoppm",
                                {"-r", "72", "-png", "-singlefile", in, dir / "out"}, dir.Path());
  if (outcome.status != 0) return {"the renderer failed: " + outcome.err, {}};
  const std::string out = testing::ReadFile(dir / "out.png");
  testing::DecodedPng png = testing::DecodePng(Bytes(out.begin(), out.end()));
  if (!png.Problem.empty()) return {png.Problem, {}};
  // Compare walks both pictures by the expected one's length, so a picture of another size must
  // stop here. For a PDF this also catches a wrong page size.
  if (png.Width != static_cast<std::uint32_t>(width) ||
      png.Height != static_cast<std::uint32_t>(height)) {
    return {"drawn " + std::to_string(png.Width) + " x " + std::to_string(png.Height), {}};
  }
  return {{}, std::move(png.Rgba)};
}

// A channel of a straight-alpha pixel laid over white.
int OverWhite(const std::uint8_t* pixel, int channel) {
  // Adding 127 before the division rounds to the nearest value. Black at alpha 128 gives (0 + 255
  // * 127 + 127) / 255 = 127, and alpha 0 gives 255 whatever the colour bytes hold.
  const int alpha = pixel[3];
  return (pixel[channel] * alpha + 255 * (255 - alpha) + 127) / 255;
}

struct Difference {
  double Mean = 0;       // per colour channel
  double FarShare = 0;   // of the pixels
  double WorstCell = 0;  // the mean of the cell of a square's size that differs most
};

// Pictures width pixels wide, in cells of cell x cell pixels.
Difference Compare(const Bytes& expected, const Bytes& actual, std::int32_t width,
                   std::int32_t cell) {
  // Both pictures must have this many pixels, in rows without padding: the index i alone gives a
  // pixel's row and column.
  const std::size_t pixels = expected.size() / 4;
  // Rounded up, here and for the rows below, so that a strip narrower than a cell at the right or
  // bottom edge still has a cell to be added to.
  const auto columns = static_cast<std::size_t>((width + cell - 1) / cell);
  std::vector<double> cells(columns * ((pixels / width + cell - 1) / cell));
  double total = 0;
  std::size_t far = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    double sum = 0;
    for (int channel = 0; channel < 3; ++channel) {
      // Alpha is compared only through its effect over white: a transparent pixel and an opaque
      // white one count as equal.
      const int difference =
          std::abs(OverWhite(&expected[4 * i], channel) - OverWhite(&actual[4 * i], channel));
      sum += difference;
      worst = std::max(worst, difference);
    }
    total += sum;
    // Row of cells times columns, plus the column. With width 480 and cell 48, pixel 48100 is at x
    // 100, y 100, so it goes to cell 2 * 10 + 2 = 22.
    cells[i / width / cell * columns + i % width / cell] += sum;
    // A pixel counts once, by its worst channel, however many of its channels are far off.
    if (worst > FarDifference) ++far;
  }
  const auto count = static_cast<double>(pixels);
  // Each sum is divided by a full cell's area, so a cell cut off at the edge reads lower than its
  // own mean would be.
  const double cellMean = *std::max_element(cells.begin(), cells.end()) / (3.0 * cell * cell);
  return {total / (3.0 * count), static_cast<double>(far) / count, cellMean};
}

// The raster renderer's picture, R, G, B, A top row first.
Bytes RasterPicture(const DiagramOptions& options, const char* fen) {
  Renderer renderer(Font::Load(options.Font), options);
  const std::int32_t side = renderer.Side();
  const std::int32_t height = renderer.Height();
  Bytes rgba(4 * static_cast<std::size_t>(side) * height);
  // The stride is 4 * side bytes, which leaves no padding between rows, as Compare needs.
  renderer.Render(Position(fen), {rgba.data(), side, height, 4 * side, PixelOrder::Rgba});
  return rgba;
}

// Change is applied to options fresh from Plain, so a look states only what differs from the plain
// picture. Name appears in the failure messages.
struct Look {
  const char* Name;
  std::function<void(DiagramOptions&)> Change;
};

const Look Looks[] = {
    {"plain", [](DiagramOptions&) {}},
    {"flipped", [](DiagramOptions& o) { o.Flip = true; }},
    {"without coordinates", [](DiagramOptions& o) { o.Coordinates = CoordinateStyle::None; }},
    {"coordinates inside, solid squares",
     [](DiagramOptions& o) {
       ApplyTheme(o, "blue");
       o.Coordinates = CoordinateStyle::Inside;
     }},
    {"coordinates inside the font's squares, flipped, in the frame's plain edges",
     [](DiagramOptions& o) {
       o.Coordinates = CoordinateStyle::Inside;
       o.Flip = true;
     }},
    {"coordinates on all sides", [](DiagramOptions& o) { o.Coordinates = CoordinateStyle::All; }},
    {"without the frame", [](DiagramOptions& o) { o.Frame = false; }},
    {"marks", [](DiagramOptions& o) { o.Marks = ParseMarks("e4,c5,Ra1"); }},
    {"arrows and a circle", [](DiagramOptions& o) { o.Arrows = ParseArrows("g1f3,Rc4f7,Be5"); }},
    {"side to move, flipped",
     [](DiagramOptions& o) {
       o.SideToMove = true;
       o.Flip = true;
     }},
    {"transparent, marks and arrows",
     [](DiagramOptions& o) {
       o.Background.reset();
       o.Marks = ParseMarks("e4");
       o.Arrows = ParseArrows("g1f3");
       o.LastMove = ParseArrow("f8c5");
     }},
    {"brown, last move, check, caption",
     [](DiagramOptions& o) {
       ApplyTheme(o, "brown");
       o.LastMove = ParseArrow("f8c5");
       o.Check = ParseCheck("e1");
       o.Caption = AutoCaption;
     }},
    {"blue, flipped, transparent, circles",
     [](DiagramOptions& o) {
       ApplyTheme(o, "blue");
       o.Flip = true;
       o.Background.reset();
       o.Arrows = ParseArrows("Ge4,Yd8h4");
     }},
    {"print look with white pieces filled, a caption",
     [](DiagramOptions& o) {
       o.WhitePieceFill = ParsePieceFill("#FFFFFF");
       o.Marks = ParseMarks("Rc4,Gf3,Ye1");
       o.Caption = "Diagram 12: Italian Game";
     }},
    {"a caption of two lines",
     [](DiagramOptions& o) {
       o.Caption =
           "Diagram 12: the Italian Game, where White brings the bishop to c4 at once "
           "and aims at f7";
     }},
    // Boxes where no installed face has the letters: the writers agree on those too.
    {"a caption in Japanese, Greek and Latin, the Japanese from a fallback face",
     [](DiagramOptions& o) {
       o.Caption =
           "\u767d\u306e\u624b\u756a \u039b\u03b5\u03c5\u03ba\u03ac "
           "Italian";
       FindCaptionFallbacks(o);
     }},
    {"serif",
     [](DiagramOptions& o) { o.Font = FontDirectory + "tolvendi-serif/tolvfont-serif.ttf"; }},
    {"sans, other colours",
     [](DiagramOptions& o) {
       o.Font = FontDirectory + "tolvendi-sans/tolvfont-sans.ttf";
       o.Ink = {0x10, 0x20, 0x80, 0xFF};
       o.Background = Color{0xFF, 0xF0, 0xD0, 0xFF};
     }},
};

TEST(VectorPicture, RasterisedByOtherRenderersGivesTheRasterRenderersPicture) {
  for (const VectorFormat format : {VectorFormat::Svg, VectorFormat::Pdf}) {
    for (const Look& look : Looks) {
      for (const std::int32_t size : {48, 21}) {
        DiagramOptions options = Plain(size);
        look.Change(options);
        // A caption of one line makes the picture shorter than PictureHeight says.
        const std::int32_t height = Renderer(Font::Load(options.Font), options).Height();
        const Rasterised drawn =
            Rasterise(VectorFile(options, Italian, format), format, PictureSide(options), height);
        const std::string what = std::string(format == VectorFormat::Svg ? "SVG " : "PDF ") +
                                 look.Name + " at " + std::to_string(size);
        ASSERT_EQ(drawn.Problem, "") << what;
        const Tolerance& tolerance = format == VectorFormat::Svg ? SvgTolerance : PdfTolerance;
        const Difference difference =
            Compare(RasterPicture(options, Italian), drawn.Rgba, PictureSide(options), size);
        EXPECT_LE(difference.Mean, tolerance.Mean) << what;
        EXPECT_LE(difference.FarShare, tolerance.FarShare) << what;
        EXPECT_LE(difference.WorstCell, tolerance.WorstCell) << what;
      }
    }
  }
}

// Counts matches that do not overlap. The iterator keeps a pointer to the pattern, which a
// temporary in the call satisfies because it lives until the call is done.
std::size_t Count(const std::string& text, const std::regex& pattern) {
  return static_cast<std::size_t>(std::distance(
      std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(VectorPicture, StatesThePicturesSizeInPointsOnOnePage) {
  const testing::TempDir dir;
  // The side is ten squares with the frame and eight without: 20 * 10 = 200, 20 * 8 = 160, 7 * 10
  // = 70 and 3276 * 8 = 26208.
  const struct {
    std::int32_t size;
    bool frame;
    const char* side;
  } cases[] = {{20, true, "200"}, {20, false, "160"}, {7, true, "70"}, {3276, false, "26208"}};
  for (const auto& c : cases) {
    DiagramOptions options = Plain(c.size);
    options.Frame = c.frame;
    const std::string side = c.side;
    const std::string svg = Text(VectorFile(options, Italian, VectorFormat::Svg));
    EXPECT_TRUE(
        std::regex_search(svg, std::regex("<svg [^>]*width=\"" + side + "pt\" height=\"" + side +
                                          "pt\" viewBox=\"0 0 " + side + " " + side + "\"")))
        << side;
    testing::WriteFile(dir / "board.pdf", Text(VectorFile(options, Italian, VectorFormat::Pdf)));
    const testing::Outcome info =
        testing::RunProgram("/usr/bin/pdfinfo", {dir / "board.pdf"}, dir.Path());
    ASSERT_EQ(info.status, 0) << info.err;
    // The line break after the 1 keeps a count such as 10 from matching.
    EXPECT_TRUE(std::regex_search(info.out, std::regex("\nPages: +1\n"))) << info.out;
    EXPECT_TRUE(
        std::regex_search(info.out, std::regex("\nPage size: +" + side + " x " + side + " pts\n")))
        << info.out;
  }
}

TEST(VectorPicture, SvgIsWellFormedXml) {
  const testing::TempDir dir;
  DiagramOptions options = Plain(20);
  options.Marks = ParseMarks("e4");
  options.Arrows = ParseArrows("g1f3,e5");
  options.SideToMove = true;
  options.Check = ParseCheck("e1");
  // The ampersand and angle brackets would break the XML if the caption were written without
  // escaping.
  options.Caption = "Black & white <to> move";
  for (const bool transparent : {false, true}) {
    // Only the background changes in the second round. The opaque round has to come first, as
    // nothing sets the background again.
    if (transparent) options.Background.reset();
    testing::WriteFile(dir / "board.svg", Text(VectorFile(options, Italian, VectorFormat::Svg)));
    // A parse error leaves Python with an uncaught exception, which gives a non-zero status and
    // puts the reason in the error output.
    const testing::Outcome parsed = testing::RunProgram(
        "/usr/bin/python3",
        {"-c", "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])",
         dir / "board.svg"},
        dir.Path());
    EXPECT_EQ(parsed.status, 0) << parsed.err;
  }
}

// Every shipped font, with a full board: each distinct glyph defined once,
// and the files as small as that makes them. The PDF's frame is one path of
// its own, so its font holds the board's glyphs alone.
TEST(VectorPicture, EachDistinctGlyphIsDefinedOnceAndPlacedAtEveryCell) {
  for (const char* font :
       {"tolvendi/tolvfont.ttf", "tolvendi-serif/tolvfont-serif.ttf",
        "tolvendi-sans/tolvfont-sans.ttf", "tolvendi-small/tolvfont-small.ttf"}) {
    DiagramOptions options = Plain(20);
    options.Font = FontDirectory + font;
    BoardStyle style;
    style.SquareSize = options.SquareSize;
    const BoardScene scene = LayOutScene(Position(Start).Placement, style, PositionMarks{});
    std::set<std::uint8_t> distinct;
    std::set<std::uint8_t> board;
    for (const GlyphCell& cell : scene.Glyphs) {
      distinct.insert(cell.Glyph);
      if (IsBoardGlyph(cell.Glyph)) board.insert(cell.Glyph);
    }

    const std::regex definition("<path id=\"[^\"]*-g");
    const std::string svg = Text(VectorFile(options, Start, VectorFormat::Svg));
    EXPECT_EQ(Count(svg, definition), distinct.size()) << font;
    EXPECT_EQ(Count(svg, std::regex("<use ")), scene.Glyphs.size()) << font;
    EXPECT_LT(svg.size(), 100'000u) << font;
    // The caption's letters too, from a face of their own; a space draws nothing.
    options.Caption = AutoCaption;
    const std::string caption = "White to move";
    std::set<char> letters(caption.begin(), caption.end());
    letters.erase(' ');
    const std::string captioned = Text(VectorFile(options, Start, VectorFormat::Svg));
    EXPECT_EQ(Count(captioned, std::regex("<path id=\"[^\"]*-c")), letters.size()) << font;
    EXPECT_EQ(Count(captioned, std::regex("<use ")), scene.Glyphs.size() + caption.size() - 2)
        << font;
    options.Caption.clear();

    const std::string pdf = Text(VectorFile(options, Start, VectorFormat::Pdf));
    EXPECT_EQ(Count(pdf, std::regex("/Subtype /Type3")), 1u) << font;
    std::smatch procs;
    ASSERT_TRUE(std::regex_search(pdf, procs, std::regex("/CharProcs (\\d+) 0 R"))) << font;
    std::smatch dictionary;
    ASSERT_TRUE(std::regex_search(pdf, dictionary,
                                  std::regex("\n" + procs[1].str() + " 0 obj\\s*<<([^>]*)>>")))
        << font;
    EXPECT_EQ(Count(dictionary[1].str(), std::regex("/\\d+ \\d+ 0 R")), board.size()) << font;
    EXPECT_LT(pdf.size(), 100'000u) << font;
  }
}

TEST(VectorPicture, ChecksTheRequestAndThePositionAsTheRasterRendererDoes) {
  DiagramOptions options = Plain(20);
  options.SquareSize = 0;
  // A null font is accepted, as the end of this test shows, so it is the square size of 0 that
  // makes the constructor throw.
  EXPECT_THROW(VectorRenderer(nullptr, options, VectorFormat::Svg), VelmoraError);
  options = Plain(20);
  options.SideToMove = true;
  VectorRenderer renderer(Font::Load(options.Font), options, VectorFormat::Pdf);
  // This position has no field for the side to move, which SideToMove needs. The constructor
  // cannot know that, so the error comes from Render.
  EXPECT_THROW(renderer.Render(Position("8/8/8/8/8/8/8/8")), VelmoraError);
  // Lenient reading stops at the x but keeps the rest usable: the file is still drawn, and the
  // renderer passes on the byte that was not expected.
  const Fen stopped = ReadFenLeniently("8/8/8/8/8/8/8/7x w");
  EXPECT_FALSE(renderer.Render(stopped).empty());
  EXPECT_EQ(renderer.UnexpectedByte(), std::optional<std::uint8_t>('x'));
  // Without a font the glyphs are left out, as from the raster renderer.
  const std::string svg =
      Text(RenderVectorDiagram(nullptr, Plain(20), Position(Start), VectorFormat::Svg));
  EXPECT_EQ(Count(svg, std::regex("<use ")), 0u);
}

// At 300 dpi a 20 pt square is 83 1/3 pixels, so the frame's cells meet
// inside pixels. Filled cell by cell, such a pixel would be covered twice at
// part strength and show lighter than the line on either side of it.
TEST(VectorPicture, PdfFrameLineHasNoSeamWhereCellsMeet) {
  const testing::TempDir dir;
  const DiagramOptions options = Plain(20);
  testing::WriteFile(dir / "board.pdf", Text(VectorFile(options, Start, VectorFormat::Pdf)));
  const testing::Outcome drawn = testing::RunProgram(
      "/usr/bin/pdftoppm",
      {"-r", "300", "-gray", "-png", "-singlefile", dir / "board.pdf", dir / "out"}, dir.Path());
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const std::string out = testing::ReadFile(dir / "out.png");
  const testing::DecodedPng png = testing::DecodePng(Bytes(out.begin(), out.end()));
  ASSERT_EQ(png.Problem, "");
  const auto width = static_cast<std::int32_t>(png.Width);
  const std::int32_t cell = width / 10;
  // Each column's darkest pixel in the top row of cells, along the frame's
  // top line from the first corner's cell to the last.
  std::vector<int> darkest;
  for (std::int32_t x = cell; x < 9 * cell; ++x) {
    int value = 255;
    for (std::int32_t y = 0; y < cell; ++y) {
      value = std::min<int>(value, png.Rgba[4 * (static_cast<std::size_t>(y) * width + x)]);
    }
    darkest.push_back(value);
  }
  const auto [lightest, darkestOfAll] =
      std::minmax_element(darkest.begin(), darkest.end(), std::greater<>());
  EXPECT_LE(*lightest - *darkestOfAll, 4)
      << "a seam at x = " << cell + (lightest - darkest.begin());
}

}  // namespace
}  // namespace velmora
