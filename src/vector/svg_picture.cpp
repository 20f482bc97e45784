/*
 * Writes a board scene as one SVG document, built front to back in a single text buffer. Glyph
 * outlines are defined once near the top and drawn by reference, so a definition and its uses must
 * build their ids from the same kind and code. Each id starts with a placeholder whose position is
 * recorded; when the text is complete, its hash replaces the placeholders. Path data comes through
 * a cache that can outlast the document, so cached text holds no ids. The definitions step also
 * collects the caption letters that have an outline, and the caption step relies on that set.
 */
#include "vector/svg_picture.h"

#include <array>
#include <bitset>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string_view>

#include "base/messages.h"
#include "font/glyph_codes.h"
#include "layout/caption_layout.h"
#include "layout/piece_set.h"
#include "raster/board_paint.h"
#include "vector/piece_interior.h"
#include "velmora/error.h"

namespace velmora {

namespace {

// Written in place of the ids' prefix, then replaced by the document's hash.
constexpr std::string_view PrefixPlaceholder = "v0000000000";
// Samples of the glow's strength as the stops of a radial gradient: its
// strength is straight between the samples, on which its bends fall.
constexpr int GlowStops = 20;
constexpr std::int32_t FineBelow = 20;
// Indexed by a code's position in WhitePieceCodes or BlackPieceCodes and by PieceIndex modulo 6,
// so its order must agree with all three.
constexpr std::array<const char*, 6> PieceNames = {"pawn", "knight", "bishop",
                                                   "rook", "queen",  "king"};

// FNV-1a over eight bytes at a time, the tail as one more word: the
// document's bytes decide every bit.
std::uint64_t Hash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325;
  const auto mix = [&](std::uint64_t word) {
    // A product carries bits upward only, so the shift brings high bits back down; Finish takes
    // its digits from the low end.
    hash = (hash ^ word) * 0x100000001b3;
    hash ^= hash >> 29;
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    mix(word);
  }
  // At most seven bytes are left, so they fit the word; the bytes they don't cover keep part of
  // the length. A text of 19 bytes gives two full words, a tail of three bytes, then the length as
  // a word of its own.
  std::uint64_t tail = text.size();
  std::memcpy(&tail, text.data() + at, text.size() - at);
  mix(tail);
  mix(text.size());
  return hash;
}

// The buffer a document or a single path is written to. It only grows until Finish or Take, which
// keeps the recorded prefix offsets valid. Either call ends its use: Finish patches the ids and
// copies the bytes out, Take moves the raw text away.
class SvgText {
 public:
  // Coordinates to a hundredth of a unit, a thousandth on squares smaller
  // than FineBelow units: far finer than any pixel the picture is drawn at.
  explicit SvgText(std::int32_t squareSize) : fine_(squareSize < FineBelow) {
    text_.reserve(64 * 1024);
  }

  SvgText& operator<<(std::string_view part) {
    text_.append(part);
    return *this;
  }
  SvgText& operator<<(char c) {
    text_.push_back(c);
    return *this;
  }
  SvgText& operator<<(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
    return *this;
  }
  // Without this overload a 32-bit value would convert equally well to char and to the 64-bit
  // type, and the call would be ambiguous.
  SvgText& operator<<(std::int32_t value) { return *this << static_cast<std::int64_t>(value); }

  // A coordinate without trailing zeros; quick to write.
  void Number(double value) {
    const std::int64_t unit = fine_ ? 1000 : 100;
    // Rounding to a whole count of units comes before the sign is looked at, so -0.001 becomes 0
    // and is written "0", not "-0".
    std::int64_t scaled = std::llround(value * static_cast<double>(unit));
    if (scaled < 0) {
      text_.push_back('-');
      scaled = -scaled;
    }
    *this << scaled / unit;
    std::int64_t fraction = scaled % unit;
    if (fraction == 0) return;
    text_.push_back('.');
    // Writes digits until nothing is left of the fraction. In hundredths, 12.5 leaves 50 and gives
    // "12.5"; 12.05 leaves 5, so the tenths digit is 0 and the result is "12.05".
    for (std::int64_t digit = unit / 10; fraction != 0; digit /= 10) {
      text_.push_back(static_cast<char>('0' + fraction / digit));
      fraction %= digit;
    }
  }
  void Point(ScenePoint point) {
    Number(point.X);
    text_.push_back(' ');
    Number(point.Y);
  }

  // An attribute's value or an element's text: XML's special characters as
  // entities, only valid UTF-8 and no control characters.
  void Escaped(std::string_view text) {
    for (const char32_t code : DecodeUtf8(text)) {
      switch (code) {
        // The apostrophe is left as it is, since the attributes written here are quoted with
        // double quotes.
        case '&': text_.append("&amp;"); break;
        case '<': text_.append("&lt;"); break;
        case '>': text_.append("&gt;"); break;
        case '"': text_.append("&quot;"); break;
        default: Utf8(code);
      }
    }
  }

  // The ids' prefix, to be replaced once the document is written.
  void Prefix() {
    // The offset is taken before the append, so it is that of the placeholder's first byte.
    prefixes_.push_back(text_.size());
    text_.append(PrefixPlaceholder);
  }
  // Kind "g" with code 0x4b gives the placeholder followed by "-g4b". The code is in hexadecimal
  // without leading zeros.
  void Id(std::string_view kind, std::uint32_t code) {
    Prefix();
    text_.push_back('-');
    text_.append(kind);
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, code, 16).ptr;
    text_.append(digits, end);
  }

  void Color(const agg::rgba8& color, std::string_view attribute = "fill") {
    static constexpr char Hex[] = "0123456789abcdef";
    *this << ' ' << attribute << "=\"#";
    for (const std::uint8_t channel : {color.r, color.g, color.b}) {
      text_.push_back(Hex[channel >> 4]);
      text_.push_back(Hex[channel & 15]);
    }
    text_.push_back('"');
    // Opacity goes into an attribute named after the colour's, which suits "fill". For
    // "stop-color" that name would be wrong, so the gradient passes an alpha of 255 and writes its
    // stop-opacity itself.
    if (color.a == 255) return;
    *this << ' ' << attribute << "-opacity=\"";
    Opacity(color.a / 255.0);
    text_.push_back('"');
  }
  void Opacity(double opacity) {
    // Takes a value of zero or more. 0.05 becomes 50 thousandths, two digits, and one zero is put
    // before them: "0.050". From 0.9995 up the result is "1", so three digits are enough below.
    const std::int64_t thousandths = std::llround(opacity * 1000);
    if (thousandths >= 1000) {
      text_.push_back('1');
      return;
    }
    char digits[4] = {'0', '0', '0', 0};
    const auto end = std::to_chars(digits, digits + 3, thousandths).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    text_.append("0.");
    text_.append(3 - length, '0');
    text_.append(digits, length);
  }

  // Drops the recorded prefix offsets in effect, so it suits only text without ids, such as the
  // path data PathText makes.
  std::string Take() { return std::move(text_); }

  // The document, every id's prefix a hash of it.
  std::vector<std::uint8_t> Finish() {
    // The hash is taken while the placeholders are still in the text, so it doesn't depend on
    // itself, and equal documents get equal ids.
    std::uint64_t hash = Hash(text_);
    char prefix[PrefixPlaceholder.size()];
    // An XML id may not begin with a digit, hence the fixed letter in front.
    prefix[0] = 'v';
    // Ten digits of five bits each use the low 50 bits of the hash; a group of value 17, for
    // example, becomes 'h'.
    for (std::size_t i = 1; i < sizeof prefix; ++i) {
      prefix[i] = "0123456789abcdefghijklmnopqrstuv"[hash & 31];
      hash >>= 5;
    }
    // The prefix is exactly as long as the placeholder, so overwriting in place moves nothing and
    // the later offsets still hold.
    for (const std::size_t at : prefixes_) std::memcpy(text_.data() + at, prefix, sizeof prefix);
    return {text_.begin(), text_.end()};
  }

 private:
  // Encodes one code point in one to four bytes: U+00E9 takes the second branch and becomes C3 A9.
  void Utf8(char32_t code) {
    if (code < 0x80) {
      text_.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      text_.push_back(static_cast<char>(0xC0 | (code >> 6)));
      text_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      text_.push_back(static_cast<char>(0xE0 | (code >> 12)));
      text_.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      text_.push_back(static_cast<char>(0xF0 | (code >> 18)));
      text_.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      text_.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  bool fine_;
  std::string text_;
  // Offsets into text_, not pointers, because the string may move as it grows.
  std::vector<std::size_t> prefixes_;
};

// A path's d attribute, each point through place.
template <typename Place>
void PathData(SvgText& out, const ScenePath& path, Place place) {
  // No separator is needed between commands, as each begins with its letter. The radius of a
  // circle is written unscaled, so a place that changes lengths must not be given a path with
  // circles.
  for (const PathCommand& command : path.Commands) {
    const auto& [p0, p1, p2] = command.Points;
    switch (command.Step) {
      case PathStep::Move:
        out << 'M';
        out.Point(place(p0));
        break;
      case PathStep::Line:
        out << 'L';
        out.Point(place(p0));
        break;
      case PathStep::Cubic:
        out << 'C';
        out.Point(place(p0));
        out << ' ';
        out.Point(place(p1));
        out << ' ';
        out.Point(place(p2));
        break;
      case PathStep::Close: out << 'Z'; break;
      case PathStep::Circle: {
        // Two half turns; placing mirrors the plane, which turns the winding
        // over, and only the windings' agreement counts for the non-zero rule.
        const ScenePoint centre = place(p0);
        const double r = command.Radius;
        const char sweep = command.Clockwise ? '0' : '1';
        out << 'M';
        out.Point({centre.X + r, centre.Y});
        // An SVG arc that ends where it starts draws nothing, so the circle is split. With its
        // centre at x 10 and radius 2 it starts at 12, goes to 8, and returns to 12.
        for (const double side : {-1.0, 1.0}) {
          out << 'A';
          out.Number(r);
          out << ' ';
          out.Number(r);
          out << " 0 1 " << sweep << ' ';
          out.Point({centre.X + side * r, centre.Y});
        }
        out << 'Z';
        break;
      }
    }
  }
}

// The page's plane: y downward from the board's top, the caption's band
// below it.
struct Page {
  // The height of the board, which Document sets from the scene's width because the board is
  // square.
  double Side = 0;
  double Size = 0;  // a square

  ScenePoint operator()(ScenePoint point) const { return {point.X, Side - point.Y}; }
  // Rows count upward from the bottom, so a cell's top edge is that of row + 1. With a side of 400
  // and squares of 50, row 0 starts at y 350 and row 7 at y 0.
  ScenePoint TopLeft(std::int32_t column, std::int32_t row) const {
    return {Size * column, Side - Size * (row + 1)};
  }
};

// File and rank count from zero, so a1 gives 0 + 0 and is dark, and b1 gives 1 and is light.
bool IsDark(Square square) { return (square.File + square.Rank) % 2 == 0; }

// What the class names say of a cell's square: its colour and its name.
void NamedSquare(SvgText& out, std::string_view role, Square square) {
  out << " class=\"" << role << ' ' << (IsDark(square) ? "dark " : "light ") << SquareName(square)
      << '"';
}

// On a use element, x and y shift the definition's origin, which for board glyphs is the cell's
// top-left corner; the same position therefore serves rectangles and glyphs.
void Placed(SvgText& out, const Page& page, std::int32_t column, std::int32_t row) {
  const ScenePoint at = page.TopLeft(column, row);
  out << " x=\"";
  out.Number(at.X);
  out << "\" y=\"";
  out.Number(at.Y);
  out << '"';
}

// Relies on the xlink namespace that Document declares on the root element.
void Use(SvgText& out, std::string_view kind, std::uint32_t code) {
  out << " xlink:href=\"#";
  out.Id(kind, code);
  out << '"';
}

// Leaves the tag open, so that the caller can add a class and a fill before closing it. The casts
// lose nothing, as the size comes from a whole number.
void CellRect(SvgText& out, const Page& page, CellPosition cell) {
  out << "<rect";
  Placed(out, page, cell.Column, cell.Row);
  out << " width=\"" << static_cast<std::int64_t>(page.Size) << "\" height=\""
      << static_cast<std::int64_t>(page.Size) << '"';
}

// The glyphs a scene shows, each once.
struct Distinct {
  // Indexed by glyph code. Walking the bits in ascending order makes the order of the definitions
  // independent of the order of the cells.
  std::bitset<256> Glyphs;
  std::bitset<256> Insides;
};

// A path's data alone, to be kept.
template <typename Place>
std::string PathText(std::int32_t squareSize, const ScenePath& path, Place place) {
  // The square's size only picks the precision here; any scaling is up to place.
  SvgText out(squareSize);
  PathData(out, path, place);
  return out.Take();
}

// The value fills the top two bits of the cache key, which leaves room for four kinds at most.
enum class GlyphKind : std::uint64_t { Board, Inside, Letter };

constexpr std::string_view KindPrefix(GlyphKind kind) {
  return kind == GlyphKind::Board ? "g" : kind == GlyphKind::Inside ? "i" : "c";
}

// The path data of a glyph at a scale (units an em), from the cache when it
// has it.
const std::string& GlyphPath(SvgPathCache& cache, GlyphKind kind, std::uint32_t code,
                             std::int32_t scale, const std::function<std::string()>& make) {
  // Kind in bits 62 and 63, scale from bit 32, code in the low 32 bits: the inside of glyph 0x4b
  // at scale 45 is 0x4000002D0000004B. The scale must be non-negative and below 2^30 or it would
  // run into the kind. The font isn't part of the key, so one cache goes with one set of faces.
  const std::uint64_t key = (static_cast<std::uint64_t>(kind) << 62) |
                            (static_cast<std::uint64_t>(scale) << 32) | code;
  return cache.Path(key, make);
}

void Define(SvgText& out, GlyphKind kind, std::uint32_t code, const std::string& path) {
  out << "<path id=\"";
  out.Id(KindPrefix(kind), code);
  out << "\" d=\"" << path << "\"/>\n";
}

// A caption letter's face and code in one number, for the cache and the
// letters defined (a code takes 21 bits); its id's prefix, "c" for the
// caption's own face as always, "c1-" for the first fallback.
std::uint32_t LetterKey(const CaptionGlyph& letter) {
  // Face 1 with code 0x41 gives 0x01000041. The face must stay below 256 to fit above the code.
  return static_cast<std::uint32_t>(letter.Face) << 24 | letter.Code;
}
std::string LetterPrefix(const CaptionGlyph& letter) {
  std::string prefix = "c";
  if (letter.Face == 0) return prefix;
  prefix += std::to_string(letter.Face);
  // The dash keeps ids apart: without it, code 0x41 of face 1 would read "c141", the same as code
  // 0x141 of face 0.
  prefix += '-';
  return prefix;
}

void DefineLetter(SvgText& out, const CaptionGlyph& letter, const std::string& path) {
  out << "<path id=\"";
  out.Id(LetterPrefix(letter), letter.Code);
  out << "\" d=\"" << path << "\"/>\n";
}

// A glyph's outline in its cell: ems from the cell's lower-left corner, y
// upward, to units from its top-left corner, y downward.
void DefineGlyph(SvgText& out, const Page& page, GlyphKind kind, std::uint32_t code,
                 const GlyphOutlines& glyphs, SvgPathCache& cache) {
  const auto size = static_cast<std::int32_t>(page.Size);
  // The function runs only when the cache lacks the path. In a cell of 50 units, the point (0.5,
  // 0.25) lands at (25, 37.5).
  Define(out, kind, code, GlyphPath(cache, kind, code, size, [&] {
           const ScenePath outline = glyphs.Outline(code);
           const auto place = [&](ScenePoint p) {
             return ScenePoint{page.Size * p.X, page.Size * (1 - p.Y)};
           };
           return kind == GlyphKind::Inside ? PathText(size, PieceInterior(outline), place)
                                            : PathText(size, outline, place);
         }));
}

void WriteDefinitions(SvgText& out, const Page& page, const BoardScene& scene,
                      const VectorFaces& faces, const CaptionGlyphs& caption,
                      std::set<std::uint32_t>& letters, SvgPathCache& cache) {
  out << "<defs>\n";
  if (faces.Pieces != nullptr) {
    Distinct distinct;
    // Takes in the frame's glyphs as well as the board's, since WriteFrame refers to definitions
    // made here.
    for (const GlyphCell& cell : scene.Glyphs) distinct.Glyphs.set(cell.Glyph);
    for (const PieceFillCell& fill : scene.Fills) distinct.Insides.set(fill.Piece.Glyph);
    for (std::uint32_t code = 0; code < 256; ++code) {
      if (distinct.Glyphs[code]) {
        DefineGlyph(out, page, GlyphKind::Board, code, *faces.Pieces, cache);
      }
      if (distinct.Insides[code]) {
        DefineGlyph(out, page, GlyphKind::Inside, code, *faces.Pieces, cache);
      }
    }
  }
  if (!faces.Caption.empty()) {
    const auto ppem = static_cast<std::int32_t>(caption.Ppem);
    for (const CaptionGlyph& letter : caption.Glyphs) {
      const std::uint32_t key = LetterKey(letter);
      if (letters.contains(key)) continue;
      const std::string& path = GlyphPath(cache, GlyphKind::Letter, key, ppem, [&] {
        return PathText(scene.SquareSize, faces.Caption[letter.Face]->Outline(letter.Code),
                        [&](ScenePoint p) {
                          // A letter is placed by its own origin, not by a cell's top-left corner,
                          // so y only changes sign instead of being taken from 1.
                          return ScenePoint{caption.Ppem * p.X, -caption.Ppem * p.Y};
                        });
      });
      // A letter without an outline, such as a space, gets no definition and stays out of the set,
      // so WriteCaption writes no reference to it.
      if (path.empty()) continue;
      letters.insert(key);
      DefineLetter(out, letter, path);
    }
  }
  if (scene.Check) {
    const CellPosition cell = scene.Check->Cell;
    // The cell's middle in page units: with a side of 400 and squares of 50, column 4 and row 0
    // give (225, 375).
    const ScenePoint centre = page({page.Size * (cell.Column + 0.5), page.Size * (cell.Row + 0.5)});
    out << "<radialGradient id=\"";
    out.Prefix();
    out << "-glow\" gradientUnits=\"userSpaceOnUse\" cx=\"";
    out.Number(centre.X);
    out << "\" cy=\"";
    out.Number(centre.Y);
    out << "\" r=\"";
    out.Number(page.Size / 2);
    out << "\">\n";
    const agg::rgba8& c = scene.Check->Color;
    // Both ends are included, so there are 21 stops; stop 5, for example, lies at offset 0.250.
    for (int stop = 0; stop <= GlowStops; ++stop) {
      const double at = static_cast<double>(stop) / GlowStops;
      out << "<stop offset=\"";
      out.Opacity(at);
      out << '"';
      out.Color({c.r, c.g, c.b, 255}, "stop-color");
      out << " stop-opacity=\"";
      out.Opacity(c.a / 255.0 * GlowStrength(at));
      out << "\"/>\n";
    }
    out << "</radialGradient>\n";
  }
  out << "</defs>\n";
}

// A piece's glyph, and its inside beneath it when the scene fills it.
void WritePiece(SvgText& out, const Page& page, const GlyphCell& cell, Square square,
                const PieceFillCell* fill) {
  // Lower case is the form looked up, so both cases of a letter name the same piece. The glyph
  // must be a piece's: a code in neither list would index PieceNames out of range. WriteBoard
  // passes on only board glyphs other than the two bare squares.
  const auto light = static_cast<char>(std::tolower(cell.Glyph));
  const std::size_t white = WhitePieceCodes.find(light);
  const std::size_t kind = white != std::string_view::npos ? white : BlackPieceCodes.find(light);
  const auto classes = [&] {
    out << " class=\"piece " << (white != std::string_view::npos ? "white " : "black ")
        << PieceNames[kind] << ' ' << SquareName(square) << '"';
  };
  if (fill == nullptr) {
    out << "<use";
    classes();
    Use(out, "g", cell.Glyph);
    Placed(out, page, cell.Column, cell.Row);
    out << "/>";
    return;
  }
  // The group carries the classes, so a filled piece is still one element to a style sheet. Its
  // inside comes first because SVG paints later elements over earlier ones.
  out << "<g";
  classes();
  out << "><use class=\"inside\"";
  Use(out, "i", cell.Glyph);
  Placed(out, page, cell.Column, cell.Row);
  // This fill applies because the defined path has none of its own; the glyph after it inherits
  // the board group's ink.
  out.Color(fill->Color);
  out << "/><use";
  Use(out, "g", cell.Glyph);
  Placed(out, page, cell.Column, cell.Row);
  out << "/></g>";
}

// The squares, what lies on them beneath the pieces, and the pieces.
void WriteBoard(SvgText& out, const Page& page, const BoardScene& scene, const VectorFaces& faces) {
  // The ink is set once on the group and inherited by the glyphs; the rectangles override it with
  // their own fill.
  out << "<g class=\"board\"";
  out.Color(scene.Ink);
  out << ">\n";
  for (const CellFill& fill : scene.Squares) {
    const auto square = SquareOfCell(fill.Cell, scene.Layout);
    CellRect(out, page, fill.Cell);
    // A cell that is no square of the layout is still painted, only without a class.
    if (square) NamedSquare(out, "square", *square);
    out.Color(fill.Color);
    out << "/>\n";
  }
  for (std::size_t i = 0; i < scene.Underlay.size(); ++i) {
    const CellFill& fill = scene.Underlay[i];
    CellRect(out, page, fill.Cell);
    if (const auto square = SquareOfCell(fill.Cell, scene.Layout)) {
      // The last move's cells must come first in the underlay, as only the position in the list
      // tells them from marks.
      out << " class=\"" << (i < scene.LastMoveCells ? "lastmove " : "mark ") << SquareName(*square)
          << '"';
    }
    out.Color(fill.Color);
    out << "/>\n";
  }
  // Written after the underlay and before the pieces, so the glow covers the one and lies beneath
  // the other.
  if (scene.Check) {
    CellRect(out, page, scene.Check->Cell);
    if (const auto square = SquareOfCell(scene.Check->Cell, scene.Layout)) {
      out << " class=\"check " << SquareName(*square) << '"';
    }
    out << " fill=\"url(#";
    out.Prefix();
    out << "-glow)\"/>\n";
  }
  // Without a piece font no glyph was defined, so there is nothing to refer to; the group still
  // has to be closed.
  if (faces.Pieces == nullptr) {
    out << "</g>\n";
    return;
  }
  // Points into scene.Fills, which outlives the map. Should two fills share a cell, the later one
  // wins.
  std::map<std::pair<std::int32_t, std::int32_t>, const PieceFillCell*> fills;
  for (const PieceFillCell& fill : scene.Fills) fills[{fill.Piece.Column, fill.Piece.Row}] = &fill;
  // With no coloured rectangles in the scene, the squares come from the font's own glyphs.
  const bool fontSquares = scene.Squares.empty();
  for (const GlyphCell& cell : scene.Glyphs) {
    if (!IsBoardGlyph(cell.Glyph)) continue;
    const auto square = SquareOfCell({cell.Column, cell.Row}, scene.Layout);
    if (!square) continue;
    if (cell.Glyph == LightSquareGlyph || cell.Glyph == DarkSquareGlyph) {
      out << "<use";
      NamedSquare(out, "square", *square);
      Use(out, "g", cell.Glyph);
      Placed(out, page, cell.Column, cell.Row);
      out << "/>\n";
      continue;
    }
    const auto fill = fills.find({cell.Column, cell.Row});
    if (fontSquares) {
      // The font draws the square and its piece as one glyph.
      out << "<g";
      NamedSquare(out, "square", *square);
      out << '>';
    }
    WritePiece(out, page, cell, *square, fill == fills.end() ? nullptr : fill->second);
    out << (fontSquares ? "</g>\n" : "\n");
  }
  out << "</g>\n";
}

void WriteFrame(SvgText& out, const Page& page, const BoardScene& scene) {
  // Document calls this only with a piece font, because every reference here needs a definition
  // from it.
  if (!scene.Layout.Frame) return;
  out << "<g class=\"frame\"";
  out.Color(scene.CoordinateInk);
  out << ">\n";
  for (const GlyphCell& cell : scene.Glyphs) {
    if (IsBoardGlyph(cell.Glyph)) continue;
    out << "<use";
    // The third file label gives 'c'. Frame glyphs that are neither file nor rank labels are drawn
    // without a class.
    if (cell.Glyph >= FirstFileLabel && cell.Glyph < FirstFileLabel + 8) {
      out << " class=\"coordinate file " << static_cast<char>('a' + cell.Glyph - FirstFileLabel)
          << '"';
    } else if (cell.Glyph >= FirstRankLabel && cell.Glyph < FirstRankLabel + 8) {
      out << " class=\"coordinate rank " << static_cast<char>('1' + cell.Glyph - FirstRankLabel)
          << '"';
    }
    Use(out, "g", cell.Glyph);
    Placed(out, page, cell.Column, cell.Row);
    out << "/>\n";
  }
  out << "</g>\n";
}

void WriteOverlay(SvgText& out, const Page& page, const BoardScene& scene) {
  for (const FilledPath& filled : scene.Overlay) {
    out << "<path class=\"";
    // Each case writes only the class value; the closing quote follows the switch.
    switch (filled.Role) {
      case OverlayRole::Arrow:
        out << "arrow " << SquareName(filled.From) << ' ' << SquareName(filled.To);
        break;
      case OverlayRole::Circle: out << "circle " << SquareName(filled.From); break;
      case OverlayRole::WhiteToMove: out << "side-to-move white"; break;
      case OverlayRole::BlackToMove: out << "side-to-move black"; break;
      case OverlayRole::FileLabel:
        out << "coordinate file " << static_cast<char>('a' + filled.From.File);
        break;
      case OverlayRole::RankLabel:
        out << "coordinate rank " << static_cast<char>('1' + filled.From.Rank);
        break;
      case OverlayRole::LabelGround: out << "coordinate-ground " << SquareName(filled.From); break;
      case OverlayRole::Piece: {
        // Indexes 0 to 5 are white and the rest black: 7 is a black knight, as 7 % 6 is 1.
        const int index = PieceIndex(filled.Piece);
        out << "piece " << (index < 6 ? "white " : "black ")
            << PieceNames[static_cast<std::size_t>(index % 6)] << ' ' << SquareName(filled.From);
        break;
      }
      case OverlayRole::PieceInside: out << "inside " << SquareName(filled.From); break;
    }
    out << "\" d=\"";
    // Overlay paths are in the scene's plane, so the page itself serves as place. They are written
    // in full, without the cache.
    PathData(out, filled.Path, page);
    out << '"';
    out.Color(filled.Color);
    out << "/>\n";
  }
}

void WriteCaption(SvgText& out, const BoardScene& scene, const CaptionGlyphs& caption,
                  const std::set<std::uint32_t>& letters) {
  out << "<g class=\"caption\"";
  out.Color(scene.CoordinateInk);
  out << ">\n";
  for (const CaptionGlyph& letter : caption.Glyphs) {
    if (!letters.contains(LetterKey(letter))) continue;
    out << "<use";
    Use(out, LetterPrefix(letter), letter.Code);
    out << " x=\"";
    // The letter's position is already in page coordinates with y downward, so it doesn't go
    // through Page.
    out.Number(letter.X);
    out << "\" y=\"";
    out.Number(letter.Y);
    out << "\"/>";
  }
  out << "\n</g>\n";
}

std::vector<std::uint8_t> Document(const BoardScene& scene, const VectorFaces& faces,
                                   const SvgDocument& document, SvgPathCache& cache) {
  const Page page = {static_cast<double>(scene.Width), static_cast<double>(scene.SquareSize)};
  // The unit affects only the width and height attributes; all coordinates are in the viewBox's
  // units.
  const std::string_view unit = document.Unit == SvgUnit::Points ? "pt" : "px";
  SvgText out(scene.SquareSize);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
      << scene.Width << unit << "\" height=\"" << scene.Height << unit << "\" viewBox=\"0 0 "
      << scene.Width << ' ' << scene.Height << "\" class=\"chessboard\">\n<title>";
  out.Escaped(document.Title);
  out << "</title>\n<desc>";
  out.Escaped(document.Description);
  out << "</desc>\n";
  // Placed once and used for both the definitions and the text, so the two agree. Without caption
  // faces or text it stays empty, and both steps write no letters.
  const CaptionGlyphs caption = !faces.Caption.empty() && !scene.Caption.empty()
                                    ? PlaceCaptionGlyphs(scene.Caption, faces.Caption, scene.Width,
                                                         scene.Height, scene.SquareSize,
                                                         scene.CaptionLines)
                                    : CaptionGlyphs{};
  std::set<std::uint32_t> letters;
  // Must come before WriteCaption, which reads the letters collected here.
  WriteDefinitions(out, page, scene, faces, caption, letters, cache);
  if (scene.Background) {
    out << "<rect class=\"background\" width=\"" << scene.Width << "\" height=\"" << scene.Height
        << '"';
    out.Color(*scene.Background);
    out << "/>\n";
  }
  // From here on the order is the painting order: board, frame, overlay, caption, each over the
  // one before.
  WriteBoard(out, page, scene, faces);
  if (faces.Pieces != nullptr) WriteFrame(out, page, scene);
  WriteOverlay(out, page, scene);
  if (!caption.Glyphs.empty()) WriteCaption(out, scene, caption, letters);
  out << "</svg>\n";
  return out.Finish();
}

}  // namespace

const std::string& SvgPathCache::Path(std::uint64_t key, const std::function<std::string()>& make) {
  if (const auto found = paths_.find(key); found != paths_.end()) return found->second;
  // A full cache is emptied whole, which ends the life of strings returned earlier. Callers must
  // therefore write a path out before asking for the next one.
  if (paths_.size() >= MaxPaths) paths_.clear();
  // The path is made before anything is inserted, so a make that throws leaves no entry behind.
  return paths_.emplace(key, make()).first->second;
}

std::vector<std::uint8_t> WriteSvg(const BoardScene& scene, const VectorFaces& faces,
                                   const SvgDocument& document, SvgPathCache* cache) {
  try {
    if (cache != nullptr) return Document(scene, faces, document, *cache);
    // Without a caller's cache, a temporary one serves this document; it must live until Document
    // returns, as paths are used by reference.
    SvgPathCache once;
    return Document(scene, faces, document, once);
  } catch (const std::bad_alloc&) {
    // Running out of memory reaches the caller as the library's own error; other exceptions pass
    // through unchanged.
    throw VelmoraError(ErrorKind::OutOfMemory, messages::OutOfMemory);
  }
}

}  // namespace velmora
