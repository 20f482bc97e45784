/*
 * Draws resolved requests through DiagramDrawer and compares each file with a second one, made by
 * the same drawer with other print settings or by calling the renderer and writers directly. Every
 * draw goes through a new drawer, so no state carries over between pictures. PNG files are
 * compared chunk by chunk with pHYs set aside, and decoded where their pixels matter. The other
 * cases cover the file's format, whether a raster renderer exists for it, and the byte a lenient
 * reading reports.
 */
#include "velmora/drawer.h"

#include <gtest/gtest.h>

#include "support/png_decoder.h"
#include "support/png_reader.h"
#include "vector/vector_picture.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string Fonts = VELMORA_SOURCE_DIR "/";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";

Fen Parsed(const std::string& text) { return std::get<Fen>(ParseFen(text)); }

// The font is loaded from the path in the resolved options, so a request has to go through Resolve
// first.
Bytes Draw(const ResolvedRequest& request, const std::string& fen = Italian) {
  DiagramDrawer drawer(Font::Load(request.Options.Font), request);
  return drawer.Draw(Parsed(fen));
}

// The file's chunks but pHYs, each its type and data.
std::vector<std::pair<std::string, Bytes>> ChunksBesidesPhys(const Bytes& file) {
  // The chunks keep their order in the file, so comparing two of these lists also catches chunks
  // that moved.
  std::vector<std::pair<std::string, Bytes>> chunks;
  for (const testing::PngChunk& chunk : testing::ReadPng(file).Chunks) {
    if (chunk.Type != "pHYs") chunks.emplace_back(chunk.Type, chunk.Data);
  }
  return chunks;
}

bool HasPhys(const Bytes& file) {
  for (const testing::PngChunk& chunk : testing::ReadPng(file).Chunks) {
    if (chunk.Type == "pHYs") return true;
  }
  return false;
}

// The looks the writers take different paths for: the tiles' indexed
// pictures, drawn ones (solid squares, marks beyond the palette), RGBA, and
// a picture of greys alone.
std::vector<std::pair<std::string, DiagramRequest>> Looks() {
  std::vector<std::pair<std::string, DiagramRequest>> looks;
  looks.emplace_back("plain", DiagramRequest());
  DiagramRequest brown;
  brown.Theme = "brown";
  looks.emplace_back("brown", brown);
  DiagramRequest rgba;
  rgba.Compact = false;
  looks.emplace_back("rgba", rgba);
  DiagramRequest marked;
  // The first mark, on e4, names no colour and takes the default; the second, on d5, brings its
  // own half-transparent red.
  marked.Options.Marks = {{{4, 3}}, {{3, 4}, Color{255, 0, 0, 128}}};
  marked.Options.Arrows = {{{4, 1}, {4, 3}}};
  looks.emplace_back("marked", marked);
  DiagramRequest grey;
  // Opaque black on opaque white blends to equal red, green and blue everywhere, which makes this
  // the look that reaches the grey branch of the test below.
  grey.Ink = Color{0, 0, 0, 255};
  grey.Background = Color{255, 255, 255, 255};
  looks.emplace_back("grey", grey);
  DiagramRequest small;
  small.Size = 16;
  small.Options.Caption = "auto";
  looks.emplace_back("small captioned", small);
  return looks;
}

TEST(DiagramDrawer, ResolutionAndGreyChangeOnlyTheirChunks) {
  std::size_t greyLooks = 0;
  for (const auto& [name, look] : Looks()) {
    const ResolvedRequest plain = Resolve(look, Fonts);
    const Bytes base = Draw(plain);
    ResolvedRequest dpi = plain;
    dpi.Print.Dpi = 300;
    const Bytes printed = Draw(dpi);
    // The same pixels by the same encoder: every chunk but the pHYs the same bytes.
    EXPECT_TRUE(HasPhys(printed)) << name;
    EXPECT_EQ(ChunksBesidesPhys(printed), ChunksBesidesPhys(base)) << name;

    ResolvedRequest grey = plain;
    grey.Print.Grey = true;
    const Bytes greyFile = Draw(grey);
    const testing::DecodedPng decoded = testing::DecodePng(base);
    ASSERT_EQ(decoded.Problem, "") << name;
    // A picture counts as grey when red, green and blue agree in every pixel; alpha is not looked
    // at. One coloured pixel is enough to send the look down the other branch.
    bool allGrey = true;
    for (std::size_t i = 0; i < decoded.Rgba.size(); i += 4) {
      allGrey = allGrey && decoded.Rgba[i] == decoded.Rgba[i + 1] &&
                decoded.Rgba[i] == decoded.Rgba[i + 2];
    }
    if (!allGrey) {
      EXPECT_EQ(greyFile, base) << name;  // nothing to write in grey: the same file
    } else {
      ++greyLooks;
      // The grey writer's file of those pixels.
      Renderer renderer(Font::Load(plain.Options.Font), plain.Options);
      const PixelView pixels = renderer.Render(Parsed(Italian));
      // The zero is the resolution and true asks for grey, the same settings as the request above,
      // whose Dpi was left alone.
      PngWriter writer(plain.Png, PngCompressor::Libdeflate, {0, true});
      EXPECT_EQ(greyFile, writer.Encode(pixels)) << name;
      // Colour type 0 is greyscale without alpha in the PNG format.
      EXPECT_EQ(testing::DecodePng(greyFile).ColourType, 0) << name;
    }
    // Holds in both branches: asking for grey may change how pixels are stored, never their
    // values.
    EXPECT_EQ(testing::DecodePng(greyFile).Rgba, decoded.Rgba) << name;
    // Copied from the grey request, so both settings are on, and the resolution must add its chunk
    // without disturbing the grey encoding.
    ResolvedRequest both = grey;
    both.Print.Dpi = 300;
    const Bytes bothFile = Draw(both);
    EXPECT_TRUE(HasPhys(bothFile)) << name;
    EXPECT_EQ(ChunksBesidesPhys(bothFile), ChunksBesidesPhys(greyFile)) << name;
  }
  // Without this count the test could pass with the grey branch never entered, or entered by a
  // look meant to be coloured.
  EXPECT_EQ(greyLooks, 1u);
}

TEST(DiagramDrawer, GivesEachFormatsFileOfTheRequest) {
  DiagramRequest request;
  request.Options.Marks = {{{4, 3}}};
  const ResolvedRequest png = Resolve(request, Fonts);
  Renderer renderer(Font::Load(png.Options.Font), png.Options);
  PngWriter writer(PngFormat::Indexed);
  EXPECT_EQ(Draw(png), renderer.RenderPng(Parsed(Italian), writer));
  // No font is given because nothing is drawn: just Raster() is asked, and its side is known
  // before any picture.
  DiagramDrawer pngDrawer(nullptr, png);
  ASSERT_NE(pngDrawer.Raster(), nullptr);
  EXPECT_EQ(pngDrawer.Raster()->Side(), renderer.Side());
  for (const auto& [format, vector] : {std::pair{OutputFormat::Svg, VectorFormat::Svg},
                                       std::pair{OutputFormat::Pdf, VectorFormat::Pdf}}) {
    // The same request is reused, so the mark on e4 is in the vector files too.
    request.Format = format;
    const ResolvedRequest resolved = Resolve(request, Fonts);
    const Bytes file = Draw(resolved);
    EXPECT_EQ(DiagramDrawer(nullptr, resolved).Raster(), nullptr);
    // Five characters are enough to tell the two signatures apart; the PDF is checked by this
    // alone, the SVG byte for byte as well.
    const std::string start(file.begin(), file.begin() + 5);
    EXPECT_EQ(start, format == OutputFormat::Svg ? "<?xml" : "%PDF-");
    if (format == OutputFormat::Svg) {
      EXPECT_EQ(file, RenderVectorDiagram(Font::Load(resolved.Options.Font), resolved.Options,
                                          Parsed(Italian), vector));
    }
  }
  ResolvedRequest lenient = png;
  lenient.Lenient = true;
  DiagramDrawer drawer(Font::Load(png.Options.Font), lenient);
  // The stray x stands on h1, after seven empty squares. The drawer reports it once the position
  // is drawn, so Draw has to come before UnexpectedByte.
  drawer.Draw(ReadFenLeniently("8/8/8/8/8/8/8/7x"));
  EXPECT_EQ(drawer.UnexpectedByte(), std::optional<std::uint8_t>('x'));
}

}  // namespace
}  // namespace velmora
