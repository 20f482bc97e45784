/*
 * Renders positions to SVG text and checks that text with regular expressions, without drawing it.
 * The main test runs a table of looks through the renderer and compares class counts, glyph codes
 * and coordinates with values worked out from the options and the board layout. The others cover
 * the title and description, the ids that must not clash between pictures on one page, and the
 * stated size. They share the helpers that set plain options, render a FEN and collect matches.
 */
#include "vector/svg_picture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "font/glyph_codes.h"
#include "layout/board_layout.h"
#include "vector/vector_picture.h"
#include "velmora/error.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/theme.h"

namespace velmora {
namespace {

const std::string FontDirectory = VELMORA_SOURCE_DIR "/fonts/";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";
constexpr char Ending[] = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";
constexpr std::int32_t Size = 20;

// A text that ParseFen does not turn into a Fen makes std::get throw std::bad_variant_access,
// which fails the test.
Fen Position(const char* fen) { return std::get<Fen>(ParseFen(fen)); }

DiagramOptions Plain() {
  DiagramOptions options;
  options.Font = FontDirectory + "tolvendi/tolvfont.ttf";
  options.CaptionFont = FontDirectory + "caption/DejaVuSans.ttf";
  options.SquareSize = Size;
  return options;
}

std::string Svg(const DiagramOptions& options, const char* fen) {
  const auto file =
      RenderVectorDiagram(Font::Load(options.Font), options, Position(fen), VectorFormat::Svg);
  return {file.begin(), file.end()};
}

// The matches hold iterators into text, so the string must outlive them. The pattern is needed
// only while the vector is built, so callers may pass a temporary regex.
std::vector<std::smatch> Matches(const std::string& text, const std::regex& pattern) {
  return {std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()};
}

// How many elements carry each first class name.
std::map<std::string, std::size_t> ClassCounts(const std::string& svg) {
  std::map<std::string, std::size_t> counts;
  // The captured name stops at the first character that is neither a word character nor a hyphen:
  // "coordinate file a" counts as coordinate, while coordinate-ground keeps a count of its own.
  for (const auto& match : Matches(svg, std::regex("<\\w+ [^>]*class=\"([\\w-]+)"))) {
    ++counts[match[1].str()];
  }
  return counts;
}

// One variation of the plain options. Change is applied to a fresh copy, so looks do not build on
// each other, and Name tells in a failure message which one was drawn.
struct Look {
  const char* Name;
  std::function<void(DiagramOptions&)> Change;
};

const Look Looks[] = {
    {"the font's squares", [](DiagramOptions&) {}},
    {"solid squares, flipped",
     [](DiagramOptions& o) {
       ApplyTheme(o, "brown");
       o.Flip = true;
     }},
    {"white pieces filled, without coordinates",
     [](DiagramOptions& o) {
       o.WhitePieceFill = ParsePieceFill("#FFFFFF");
       o.Coordinates = CoordinateStyle::None;
     }},
    {"coordinates inside the font's squares",
     [](DiagramOptions& o) {
       o.Coordinates = CoordinateStyle::Inside;
       o.Frame = false;
     }},
    {"coordinates on all sides, flipped",
     [](DiagramOptions& o) {
       o.Coordinates = CoordinateStyle::All;
       o.Flip = true;
     }},
    {"without the frame, flipped",
     [](DiagramOptions& o) {
       o.Frame = false;
       o.Flip = true;
       ApplyTheme(o, "green");
     }},
};

// Everything a page may style or script, once each, and each named for the
// square it lies on: a piece's class says what its glyph draws, and its
// place is its square's cell in the layout.
TEST(SvgPicture, NamesEverySquarePieceMarkArrowAndCoordinate) {
  for (const Look& look : Looks) {
    DiagramOptions options = Plain();
    look.Change(options);
    options.Marks = ParseMarks("e4,Rd5");
    options.Arrows = ParseArrows("g1f3,Bc4f7,e5");
    options.LastMove = ParseArrow("f8c5");
    options.Check = ParseCheck("e1");
    options.SideToMove = options.Frame && options.Coordinates != CoordinateStyle::All;
    options.Caption = AutoCaption;
    const std::string svg = Svg(options, Italian);
    const bool framed = options.Coordinates == CoordinateStyle::Outside ||
                        options.Coordinates == CoordinateStyle::All;
    const bool labels = options.Frame && framed;
    // Eight file letters and eight rank numbers make 16, or 32 when all four sides carry them.
    // Labels outside the board need the frame, so without it they number 0; inside labels do not
    // depend on it.
    const std::size_t coordinates = options.Coordinates == CoordinateStyle::Inside ? 16
                                    : !labels                                      ? 0
                                    : options.Coordinates == CoordinateStyle::All  ? 32
                                                                                   : 16;
    // On the font's hatched dark squares an inside label has a ground of paper.
    const std::size_t grounds =
        options.Coordinates == CoordinateStyle::Inside && !options.Squares ? 8 : 0;

    // The position has all 32 men. The last move f8c5 marks two squares, and of the three arrow
    // entries e5 names a single square and so becomes the circle. Insides are expected for the 16
    // white pieces unless the fill is automatic over the font's own squares.
    const std::map<std::string, std::size_t> expected = {
        {"square", 64},
        {"piece", 32},
        {"mark", 2},
        {"lastmove", 2},
        {"check", 1},
        {"arrow", 2},
        {"circle", 1},
        {"coordinate", coordinates},
        {"coordinate-ground", grounds},
        {"caption", 1},
        {"background", 1},
        {"board", 1},
        {"frame", options.Frame ? 1u : 0u},
        {"chessboard", 1},
        {"side-to-move", options.SideToMove ? 1u : 0u},
        {"inside", options.WhitePieceFill.Automatic && !options.Squares ? 0u : 16u}};
    std::map<std::string, std::size_t> counts = ClassCounts(svg);
    std::erase_if(counts, [](const auto& count) { return count.second == 0; });
    std::map<std::string, std::size_t> wanted = expected;
    // A class that is absent from the SVG has no entry in counts, while expected lists it with 0,
    // so zeros must go before the maps can be equal. A class that expected does not list still
    // fails the comparison.
    std::erase_if(wanted, [](const auto& count) { return count.second == 0; });
    EXPECT_EQ(counts, wanted) << look.Name;

    for (const char* part :
         {"class=\"mark e4\"", "class=\"mark d5\"", "class=\"lastmove f8\"",
          "class=\"lastmove c5\"", "class=\"check e1\"", "class=\"arrow g1 f3\"",
          "class=\"arrow c4 f7\"", "class=\"circle e5\"", "class=\"square dark a1\"",
          "class=\"square light h1\"", "class=\"square light e4\""}) {
      EXPECT_NE(svg.find(part), std::string::npos) << look.Name << ": " << part;
    }
    if (options.SideToMove) {
      EXPECT_NE(svg.find("class=\"side-to-move black\""), std::string::npos) << look.Name;
    }
    if (coordinates != 0) {
      EXPECT_NE(svg.find("class=\"coordinate file a\""), std::string::npos) << look.Name;
      EXPECT_NE(svg.find("class=\"coordinate rank 8\""), std::string::npos) << look.Name;
    }

    const LayoutOptions layout = {options.Flip, labels, options.Frame};
    // A filled piece is a group holding an inside and then its glyph; an unfilled one is the
    // glyph's own element. The optional part steps over the inside, so that groups 4 to 6 are the
    // glyph's code, x and y in both cases.
    const std::regex piece(
        "class=\"piece (white|black) (\\w+) ([a-h][1-8])\"(?:><use class=\"inside\"[^>]*/><use)?"
        " xlink:href=\"#[^\"]*-g([0-9a-f]+)\" x=\"(\\d+)\" y=\"(\\d+)\"");
    // The order must be that of WhitePieceCodes and BlackPieceCodes: a name's index here, 0 for
    // pawn and 5 for king, picks the code there.
    const std::vector<std::string> kinds = {"pawn", "knight", "bishop", "rook", "queen", "king"};
    const auto pieces = Matches(svg, piece);
    EXPECT_EQ(pieces.size(), 32u) << look.Name;
    for (const auto& match : pieces) {
      const Square square = ParseSquare(match[3].str());
      // The id ends in the glyph's code in hexadecimal. Lower-casing lets either case of a letter
      // match: 50 is P and 70 is p, and both become p.
      const auto glyph = static_cast<char>(std::tolower(std::stoi(match[4].str(), nullptr, 16)));
      const std::string_view codes = match[1] == "white" ? WhitePieceCodes : BlackPieceCodes;
      const auto kind = std::find(kinds.begin(), kinds.end(), match[2].str()) - kinds.begin();
      EXPECT_EQ(glyph, codes[static_cast<std::size_t>(kind)]) << look.Name << ": " << match[0];
      const CellPosition cell = CellOfSquare(square, layout);
      EXPECT_EQ(std::stoi(match[5].str()), Size * cell.Column) << look.Name << ": " << match[0];
      // Rows count up from the bottom but y grows downwards, so a cell's top edge is row + 1
      // squares above the bottom of the board picture. With a side of 200, row 0 lies at y = 180
      // and row 9 at 0. The caption's extra height is not part of the side.
      EXPECT_EQ(std::stoi(match[6].str()), PictureSide(options) - Size * (cell.Row + 1))
          << look.Name << ": " << match[0];
    }
    for (const auto& match :
         Matches(svg, std::regex("class=\"square (light|dark) ([a-h][1-8])\""))) {
      const Square square = ParseSquare(match[2].str());
      // One step along a file or rank changes the parity of the sum: a1 is even and dark, and h1,
      // seven files on, is odd and light.
      EXPECT_EQ(match[1] == "dark", (square.File + square.Rank) % 2 == 0) << match[0];
    }
  }
}

TEST(SvgPicture, TitleIsTheCaptionElseTheFenAndTheDescriptionTheFen) {
  DiagramOptions options = Plain();
  const std::string fen = Italian;
  const std::string description = "<desc>" + fen + "</desc>";
  std::string svg = Svg(options, Italian);
  EXPECT_NE(svg.find("<title>" + fen + "</title>"), std::string::npos);
  EXPECT_NE(svg.find(description), std::string::npos);
  options.Caption = AutoCaption;
  svg = Svg(options, Italian);
  EXPECT_NE(svg.find("<title>Black to move</title>"), std::string::npos);
  options.Caption = "Black & \"white\" <to> move";
  svg = Svg(options, Italian);
  EXPECT_NE(svg.find("<title>Black &amp; &quot;white&quot; &lt;to&gt; move</title>"),
            std::string::npos);
  EXPECT_NE(svg.find(description), std::string::npos);
  // Bytes that are not UTF-8 and control characters never reach the XML.
  options.Caption = "a\x01\xff";
  svg = Svg(options, Italian);
  // The control character 0x01 is dropped, and 0xFF, which cannot occur in UTF-8, becomes U+FFFD,
  // whose bytes are EF BF BD.
  EXPECT_NE(svg.find("<title>a\xEF\xBF\xBD</title>"), std::string::npos);
}

std::set<std::string> Ids(const std::string& svg) {
  std::set<std::string> ids;
  for (const auto& match : Matches(svg, std::regex(" id=\"([^\"]+)\""))) ids.insert(match[1]);
  return ids;
}

// Pictures inlined in one page share its ids: a different picture has ids
// of its own, the same picture the same bytes, and every reference is to an
// id of its own document.
TEST(SvgPicture, IdsAreTheDocumentsOwn) {
  DiagramOptions options = Plain();
  options.Check = ParseCheck("e1");
  options.Caption = AutoCaption;
  const std::string first = Svg(options, Italian);
  const std::string again = Svg(options, Italian);
  const std::string other = Svg(options, Ending);
  // Same position, other options: the ids have to differ here too, so they cannot depend on the
  // FEN alone.
  options.Flip = true;
  const std::string flipped = Svg(options, Italian);
  EXPECT_EQ(first, again);
  for (const std::string* svg : {&first, &other, &flipped}) {
    const std::set<std::string> ids = Ids(*svg);
    EXPECT_GT(ids.size(), 20u);
    std::set<std::string> prefixes;
    // An id's prefix is the part before its first hyphen. An id without a hyphen would count whole
    // as a prefix and break the expectation of a single one.
    for (const std::string& id : ids) prefixes.insert(id.substr(0, id.find('-')));
    EXPECT_EQ(prefixes.size(), 1u);
    for (const auto& match : Matches(*svg, std::regex("(?:href=\"|url\\()#([^\")]+)"))) {
      EXPECT_TRUE(ids.contains(match[1].str())) << match[0];
    }
  }
  for (const std::string* svg : {&other, &flipped}) {
    const std::set<std::string> a = Ids(first), b = Ids(*svg);
    std::vector<std::string> shared;
    // set_intersection needs both ranges sorted, which std::set provides.
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(shared));
    // The message is evaluated only on failure, when shared has an element, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(shared.empty()) << shared.front();
  }
}

TEST(SvgPicture, StatesItsSizeInPointsOrPixels) {
  DiagramOptions options = Plain();
  options.SquareSize = 48;
  // Eight squares and a frame cell at either end make 10 x 48 = 480. Below, a caption of one line
  // adds 48 to the height, giving 528, and the unit changes while the viewBox stays in the same
  // numbers.
  EXPECT_NE(Svg(options, Ending).find("width=\"480pt\" height=\"480pt\" viewBox=\"0 0 480 480\""),
            std::string::npos);
  options.SvgSize = ParseSvgUnit("px");
  options.Caption = "x";
  EXPECT_NE(Svg(options, Ending).find("width=\"480px\" height=\"528px\" viewBox=\"0 0 480 528\""),
            std::string::npos);
  EXPECT_EQ(ParseSvgUnit("pt"), SvgUnit::Points);
  EXPECT_THROW(ParseSvgUnit("em"), VelmoraError);
}

}  // namespace
}  // namespace velmora
