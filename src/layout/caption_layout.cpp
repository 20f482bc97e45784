/*
 * Turns a caption's UTF-8 text into lines and pen positions under the board. Text is decoded to
 * code points, each measured in ems as a letter, and the letters are wrapped, shrunk or cut into
 * lines, which the last step walks again to place glyphs at a whole pixel size. One index runs
 * through it all: letter i is code point i, and a line is a half-open range of those indices, so
 * nothing may be added or dropped between decoding and placing. Every width is kept per em, so
 * trying another size only divides the room by another em.
 */
#include "layout/caption_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

constexpr double EmPerSquare = 0.5;
constexpr double MarginPerSquare = 0.25;
constexpr double MinEmPixels = 8;
constexpr double MinEmPerSquare = 0.3;
// Baseline to baseline, in the face's ascender-to-descender heights.
constexpr double LinePitch = 1.3;
constexpr char32_t Replacement = 0xFFFD;

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence at text[at], and its length; nothing
// valid gives a length of 0.
std::pair<char32_t, std::size_t> DecodeOne(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  // Leads 0x80 to 0xC1 get length 0: they are continuation bytes, or could only start an overlong
  // form.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return {Replacement, 0};
  // The mask keeps the lead's payload bits. For E2 80 A6 the length is 3 and the mask 0x0F,
  // leaving 2; the two steps then give 0x80 and 0x2026.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!Continuation(byte)) return {Replacement, 0};
    code = code << 6 | (byte & 0x3F);
  }
  // Indexed by length: a smaller code was written in more bytes than it needs, as E0 80 80 is for
  // 0.
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < Smallest[length] || code > 0x10FFFF || surrogate) return {Replacement, 0};
  return {code, length};
}

bool Control(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

struct Span {
  std::size_t Begin = 0;
  std::size_t End = 0;
};

// Only the end moves, so a span of nothing but spaces becomes empty at its Begin.
Span Trimmed(const std::vector<CaptionLetter>& letters, Span span) {
  while (span.End > span.Begin && letters[span.End - 1].Space) --span.End;
  return span;
}

// The letters' width, in ems, kerning inside the span included, the
// spaces that end it left out.
double Width(const std::vector<CaptionLetter>& letters, Span span) {
  span = Trimmed(letters, span);
  double x = 0;
  for (std::size_t i = span.Begin; i < span.End; ++i) {
    // The first letter's kerning belongs to a pair split by the line's start, so it is not
    // counted.
    if (i > span.Begin) x += letters[i].Kerning;
    x += letters[i].Advance;
  }
  return x;
}

// Lines of at most room ems, broken after the last space that fits, or
// inside a word that alone is wider than the line.
std::vector<Span> Wrap(const std::vector<CaptionLetter>& letters, double room) {
  std::vector<Span> lines;
  std::size_t begin = 0;
  while (begin < letters.size()) {
    // Spaces before a line are skipped, so a line starts on a letter, and text that is all spaces
    // gives no lines.
    if (letters[begin].Space) {
      ++begin;
      continue;
    }
    double x = 0;
    std::size_t end = begin;
    // Equal to begin means no space seen yet, since the letter at begin is not one.
    std::size_t space = begin;
    for (; end < letters.size(); ++end) {
      const double next = x + (end > begin ? letters[end].Kerning : 0) + letters[end].Advance;
      // A space never breaks the line but may hang past the room, as it is trimmed later. The end
      // > begin test takes at least one letter, however narrow the room, or the outer loop would
      // never finish.
      if (next > room && end > begin && !letters[end].Space) break;
      if (letters[end].Space) space = end;
      x = next;
    }
    // Going back to the last space keeps the word whole. With advances of 0.5, no kerning and a
    // room of 2, "ab cd" overflows at d, so the line ends at the space as "ab" and the next is
    // "cd".
    if (end < letters.size() && space > begin) end = space;
    lines.push_back(Trimmed(letters, {begin, end}));
    begin = end;
  }
  return lines;
}

// The longest start of the span that fits room ems with an ellipsis after it.
Span Cut(const std::vector<CaptionLetter>& letters, Span span, double room, double ellipsis) {
  // If not even one letter fits beside the ellipsis, the span stays empty and the line is the
  // ellipsis alone.
  std::size_t end = span.Begin;
  while (end < span.End && Width(letters, {span.Begin, end + 1}) + ellipsis <= room) ++end;
  return Trimmed(letters, {span.Begin, end});
}

// The largest em in [least, most] at which the letters wrap to two lines.
double LargestEmForTwoLines(const std::vector<CaptionLetter>& letters, double room, double least,
                            double most) {
  // Bisection: most holds only ems that need more than two lines, and least moves only to ems that
  // need two or fewer. If none tried does, least comes back as it was given, so the caller has to
  // test the result.
  for (int step = 0; step < 40; ++step) {
    const double em = (least + most) / 2;
    (Wrap(letters, room / em).size() > 2 ? most : least) = em;
  }
  return least;
}

}  // namespace

double MinCaptionEm(std::int32_t squareSize) {
  // Squares of 40, 20 and 10 pixels give 12, 8 and 5: the share of the square, the pixel floor and
  // the cap at the normal em.
  return std::min(EmPerSquare * squareSize, std::max(MinEmPixels, MinEmPerSquare * squareSize));
}

std::int32_t CaptionBandHeight(std::int32_t squareSize, std::int32_t lines) {
  return lines > 1 ? squareSize + squareSize / 2 : squareSize;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string codes;
  for (std::size_t at = 0; at < text.size();) {
    const auto [code, length] = DecodeOne(text, at);
    // An invalid sequence skips one byte only, so decoding resumes at the next; a text ending in
    // E2 80 gives two replacement characters.
    at += std::max<std::size_t>(length, 1);
    // Tabs and line breaks go too, without leaving a space: "a", tab, "b" becomes "ab".
    if (!Control(code)) codes.push_back(code);
  }
  return codes;
}

CaptionSetting LayOutCaption(const std::vector<CaptionLetter>& letters, double ascender,
                             double descender, double ellipsisWidth, std::int32_t pictureWidth,
                             std::int32_t squareSize, std::int32_t lines) {
  CaptionSetting setting;
  if (letters.empty()) return setting;
  // In pixels: a picture 320 wide with squares of 40 leaves 300, which is 15 ems at the normal em
  // of 20.
  const double room = pictureWidth - 2 * MarginPerSquare * squareSize;
  const double least = MinCaptionEm(squareSize);
  const Span all{0, letters.size()};
  setting.Em = EmPerSquare * squareSize;
  std::vector<Span> spans{all};
  bool cut = false;
  const double width = Width(letters, all);
  if (lines < 2 || width * setting.Em <= room) {
    // With that room of 300, a line of 20 ems is set at 15; one of 30 ems would need 10, under the
    // least of 12, so it is cut to 25 ems, ellipsis included.
    if (width * setting.Em > room) setting.Em = std::max(0.0, room / width);
    if (setting.Em < least) {
      setting.Em = least;
      spans = {Cut(letters, all, room / least, ellipsisWidth)};
      cut = true;
    }
  } else if (Wrap(letters, room / setting.Em).size() > 2) {
    setting.Em = LargestEmForTwoLines(letters, room, least, setting.Em);
    // Still more than two lines means that even the least em is too large, so the text has to be
    // cut.
    if (Wrap(letters, room / setting.Em).size() > 2) {
      setting.Em = least;
      cut = true;
    }
  }
  if (lines >= 2 && (spans.size() > 1 || width * setting.Em > room)) {
    spans = Wrap(letters, room / setting.Em);
    if (cut) {
      // The second line restarts where the wrap began it but may run on through all the remaining
      // letters, so the cut fills the line even if it ends inside a word.
      spans.resize(2);
      spans[1] = Cut(letters, {spans[1].Begin, letters.size()}, room / setting.Em, ellipsisWidth);
    }
  }
  const double band = CaptionBandHeight(squareSize, lines);
  // The space between the face's ascender and descender, centred in the
  // band; two lines a little more than that apart.
  const double middle = band / 2 - (ascender + descender) * setting.Em / 2;
  const double pitch = spans.size() > 1 ? LinePitch * (ascender - descender) * setting.Em : 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span span = spans[i];
    const bool ellipsis = cut && i + 1 == spans.size();
    // The ellipsis counts in the width, so the line is centred together with it.
    const double lineWidth = Width(letters, span) + (ellipsis ? ellipsisWidth : 0);
    const double baseline = middle + pitch / 2 - static_cast<double>(i) * pitch;
    setting.Lines.push_back(
        {span.Begin, span.End, ellipsis, (pictureWidth - lineWidth * setting.Em) / 2, baseline});
  }
  return setting;
}

std::size_t CaptionFaceOf(const CaptionFaces& faces, char32_t code) {
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (faces[i]->Maps(code)) return i;
  }
  return 0;
}

CaptionOutlines OpenCaptionOutlines(const std::vector<std::shared_ptr<const Font>>& fonts) {
  CaptionOutlines opened;
  for (const std::shared_ptr<const Font>& font : fonts) {
    // Each outline object has its own heap allocation, so the pointers in Faces hold while the
    // vector grows or is moved.
    opened.Outlines.push_back(std::make_unique<GlyphOutlines>(font, CharacterMap::Unicode));
    opened.Faces.push_back(opened.Outlines.back().get());
  }
  return opened;
}

std::vector<CaptionLetter> CaptionLetters(const std::u32string& codes, const CaptionFaces& faces) {
  std::vector<CaptionLetter> letters;
  letters.reserve(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::size_t face = CaptionFaceOf(faces, codes[i]);
    const GlyphOutlines& outlines = *faces[face];
    // Testing i first keeps back() off an empty vector.
    const double kerning = i > 0 && letters.back().Face == face
                               ? outlines.FittedKerning(codes[i - 1], codes[i], CaptionMeasuringEm)
                               : 0;
    letters.push_back({outlines.Advance(codes[i]), kerning, codes[i] == U' ', face});
  }
  return letters;
}

namespace {

CaptionSetting SettingOf(const std::vector<CaptionLetter>& letters, const CaptionFaces& faces,
                         std::int32_t pictureWidth, std::int32_t squareSize, std::int32_t lines) {
  // faces must not be empty.
  const GlyphOutlines& first = *faces.front();
  return LayOutCaption(letters, first.Ascender(), first.Descender(),
                       faces[CaptionFaceOf(faces, CaptionEllipsis)]->Advance(CaptionEllipsis),
                       pictureWidth, squareSize, lines);
}

}  // namespace

CaptionGlyphs PlaceCaptionGlyphs(std::string_view text, const CaptionFaces& faces,
                                 std::int32_t pictureWidth, std::int32_t pictureHeight,
                                 std::int32_t squareSize, std::int32_t lines) {
  const std::u32string codes = DecodeUtf8(text);
  const std::vector<CaptionLetter> letters = CaptionLetters(codes, faces);
  const CaptionSetting setting = SettingOf(letters, faces, pictureWidth, squareSize, lines);
  CaptionGlyphs placed;
  // An empty caption has an em of 0 and stops here, as does any em that would round down to no
  // pixels.
  if (setting.Em < 1) return placed;
  // Breaks and left edges keep the unrounded em; only the steps between glyphs use the whole one,
  // so 15.6 steps at 15.
  placed.Ppem = std::floor(setting.Em);
  for (const CaptionLine& line : setting.Lines) {
    // The baseline counts up from the band's bottom, so pictureHeight must include the band.
    const double y = pictureHeight - line.Baseline;
    double x = line.Left;
    for (std::size_t i = line.Begin; i < line.End; ++i) {
      const std::size_t face = letters[i].Face;
      if (i > line.Begin && letters[i - 1].Face == face)
        x += placed.Ppem * faces[face]->FittedKerning(codes[i - 1], codes[i], placed.Ppem);
      placed.Glyphs.push_back({codes[i], x, y, face});
      x += placed.Ppem * faces[face]->Advance(codes[i]);
    }
    if (line.Ellipsis)
      placed.Glyphs.push_back({CaptionEllipsis, x, y, CaptionFaceOf(faces, CaptionEllipsis)});
  }
  return placed;
}

std::int32_t CaptionLinesOf(std::string_view text, const CaptionFaces& faces,
                            std::int32_t pictureWidth, std::int32_t squareSize) {
  const CaptionSetting setting =
      SettingOf(CaptionLetters(DecodeUtf8(text), faces), faces, pictureWidth, squareSize, 2);
  // Empty text has no lines and still gives 1.
  return setting.Lines.size() > 1 ? 2 : 1;
}

}  // namespace velmora
