/*
 * Follows a diagram from drawing to file: PngRows holds the scanlines a DrawingObject paints into,
 * DiagramRenderer draws positions into such rows and encodes them. The renderer is compared with
 * TVelmora for zlib output, with itself across threads, and between the two compressors. Reuse
 * matters throughout, since one renderer draws many positions and nothing of an earlier one may
 * show.
 */
#include "diagram/png_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "diagram/diagram_renderer.h"
#include "diagram/velmora.h"
#include "support/error_assertions.h"
#include "support/png_reader.h"

namespace velmora {
namespace {

using testing::Bytes;

const std::string ShippedFont = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
const std::string GeometryFont = VELMORA_SOURCE_DIR "/tests/fixtures/geometry.ttf";
constexpr char StartingFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr char Middlegame[] = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
constexpr std::int32_t BackColor = 0xE0E2E4;
constexpr std::int32_t TextColor = 0x625750;

// Copies the bytes, so the result stays as it was when the rows are drawn on again.
Bytes RowBytes(const PngRows& rows) { return {rows.Data(), rows.Data() + rows.Size()}; }

TEST(PngRows, DrawingPutsAZeroFilterByteBeforeEachRowOfRgbaPixelsTopRowFirst) {
  PngRows rows(2, 3);
  // One filter byte and two pixels of four bytes make 9; three such rows make the 27 below.
  EXPECT_EQ(rows.RowSize(), 9u);
  EXPECT_EQ(RowBytes(rows), Bytes(27, 0));
  DrawingObject drawing;
  rows.Attach(drawing);
  // Clearing must skip the filter bytes: they stay 0 while each pixel becomes 1, 2, 3, 4.
  drawing.clearAll({0x01, 0x02, 0x03, 0x04});
  // partial.ttf's '*' fills the em: at one pixel per em it covers the
  // drawing plane's pixel (1, 0), the bottom row's second pixel.
  drawing.noLine();
  drawing.fillColor({0xA1, 0xA2, 0xA3, 0xFF});
  drawing.font(VELMORA_SOURCE_DIR "/tests/fixtures/partial.ttf", 0.75);
  drawing.charmap(FT_ENCODING_APPLE_ROMAN);
  drawing.text(1, 0, '*');
  const Bytes expected = {0, 1, 2, 3, 4, 1,    2,    3,    4,     //
                          0, 1, 2, 3, 4, 1,    2,    3,    4,     //
                          0, 1, 2, 3, 4, 0xA1, 0xA2, 0xA3, 0xFF};
  EXPECT_EQ(RowBytes(rows), expected);
}

// The renderer's zlib files are TVelmora's, byte for byte, for every
// diagram it draws in turn with its one drawing object.
TEST(DiagramRenderer, DrawsTheDiagramsOfTVelmoraOneAfterTheOther) {
  struct Case {
    std::string font;
    std::int32_t size;
  };
  for (const Case& c : {Case{ShippedFont, 48}, Case{GeometryFont, 8}, Case{ShippedFont, 3}}) {
    DiagramRenderer renderer(c.font, c.size, BackColor, TextColor);
    // The starting position comes first and last, so remains of the diagrams between would show.
    // The third text has ten pawns in its first rank and an empty rank, and is still drawn without
    // complaint.
    for (const char* fen : {StartingFen, Middlegame, "pppppppppp/8/8/8/8/8/8/8//pp", StartingFen}) {
      EXPECT_EQ(renderer.Draw(fen), std::nullopt);
      TVelmora diagram(fen, c.font, c.size, "", BackColor, TextColor);
      diagram.Draw();
      ASSERT_EQ(renderer.EncodePng(PngCompressor::Zlib), diagram.EncodePng())
          << c.font << " at " << c.size << ": " << fen;
    }
  }
}

// Renderers on threads of their own draw what one renderer draws alone.
TEST(DiagramRenderer, RenderersOnThreadsOfTheirOwnDrawTheSameFiles) {
  const std::vector<std::string> fens = {StartingFen, Middlegame, "8/8/4k3/8/8/4K3/4P3/8"};
  std::vector<Bytes> alone;
  DiagramRenderer renderer(ShippedFont, 24, BackColor, TextColor);
  for (const std::string& fen : fens) {
    renderer.Draw(fen);
    alone.push_back(renderer.EncodePng(PngCompressor::Libdeflate));
  }
  constexpr int Threads = 4;
  // The outer vector gets its full size before any thread starts. Each thread appends only to its
  // own element, so no lock is needed.
  std::vector<std::vector<Bytes>> drawn(Threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    // t is captured by value because the loop goes on changing it; the rest is by reference and
    // stays alive until the joins below.
    threads.emplace_back([&, t] {
      DiagramRenderer own(ShippedFont, 24, BackColor, TextColor);
      for (int round = 0; round < 5; ++round) {
        for (const std::string& fen : fens) {
          own.Draw(fen);
          drawn[t].push_back(own.EncodePng(PngCompressor::Libdeflate));
        }
      }
    });
  }
  // Joining comes before the results are read, and a thread still joinable at its destruction
  // would end the program.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < Threads; ++t) {
    ASSERT_EQ(drawn[t].size(), 5 * fens.size());
    for (std::size_t i = 0; i < drawn[t].size(); ++i) {
      // Files repeat every three positions: file 7 must equal the one drawn alone for position 1.
      EXPECT_EQ(drawn[t][i], alone[i % fens.size()]) << "thread " << t << ", file " << i;
    }
  }
}

TEST(DiagramRenderer, ReturnsTheUnexpectedByteAndRefusesSizesOutsideOneTo3276) {
  DiagramRenderer renderer(GeometryFont, 8, BackColor, TextColor);
  // A character that cannot be placed is handed back to the caller, not raised as an error.
  EXPECT_EQ(renderer.Draw("pp9 w"), std::optional<std::uint8_t>('9'));
  for (const std::int32_t size : {0, 3277}) {
    EXPECT_VELMORA_ERROR(DiagramRenderer(GeometryFont, size, BackColor, TextColor),
                         ErrorKind::Range,
                         "Square size " + std::to_string(size) + " is out of range 1 to 3276");
  }
}

// libdeflate writes other bytes than zlib, into the same frame: a zlib
// stream beginning 78 9C that inflates to the very rows.
TEST(EncodePngRows, LibdeflateFramesAZlibStreamOfTheSameRows) {
  DiagramRenderer renderer(ShippedFont, 48, BackColor, TextColor);
  renderer.Draw(Middlegame);
  // Both files come from one drawing, so any difference between them is due to the compressor.
  const testing::PngFile zlib = testing::ReadPng(renderer.EncodePng(PngCompressor::Zlib));
  const testing::PngFile libdeflate =
      testing::ReadPng(renderer.EncodePng(PngCompressor::Libdeflate));
  ASSERT_EQ(libdeflate.Chunks.size(), 3u);
  ASSERT_EQ(zlib.Chunks.size(), 3u);
  EXPECT_TRUE(libdeflate.SignatureMatches);
  // Header and end chunk must agree in full; only the compressed data between them may differ.
  for (const std::size_t i : {0u, 2u}) {
    EXPECT_EQ(libdeflate.Chunks[i].Type, zlib.Chunks[i].Type);
    EXPECT_EQ(libdeflate.Chunks[i].Data, zlib.Chunks[i].Data);
  }
  const Bytes& stream = libdeflate.Chunks[1].Data;
  EXPECT_TRUE(libdeflate.Chunks[1].CrcMatches);
  ASSERT_GE(stream.size(), 2u);
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 2), (Bytes{0x78, 0x9C}));
  const testing::Inflated rows = testing::Inflate(stream);
  EXPECT_TRUE(rows.Complete);
  // The inflated data includes the filter bytes, just as the rows hold them.
  EXPECT_EQ(rows.Data, RowBytes(renderer.Rows()));
}

}  // namespace
}  // namespace velmora
