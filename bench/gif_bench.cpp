// GIF beside PNG, in one run so that the ratios share the machine's state:
//  - still pictures (positions at 24, 48 and 96 px, annotated and transparent
//    ones too): the GIF's size against the PNG `velmora render` writes;
//  - a game (the 33 plies of a short classic, each frame with its last move
//    and check, as `velmora game` draws them): the animated GIF's size and
//    the time to make it against the APNG's, the drawing of the frames
//    included (what a caller waits for) and without it (the encoders alone).
// Times are the median of interleaved rounds. Prints Markdown tables and the
// three ratios as "ratio NAME VALUE" lines for bench/gif.sh to check.
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png/animated_png.h"
#include "png/pixel_buffer.h"
#include "png/png_image_data.h"
#include "velmora/animation.h"
#include "velmora/gif_writer.h"
#include "velmora/png_writer.h"
#include "velmora/position.h"
#include "velmora/renderer.h"
#include "velmora/shipped_fonts.h"

namespace {

using velmora::DiagramOptions;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const std::string FontPath = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";

// Morphy's game at the opera, Paris 1858.
constexpr char GameMoves[] =
    "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ "
    "Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#";

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The game's animation as `velmora game` makes it: every frame drawn, with
// its last move and check, and added.
Bytes Animate(const std::shared_ptr<const velmora::Font>& font, const DiagramOptions& look,
              const velmora::PlayedLine& line, velmora::OutputFormat format) {
  return velmora::AnimateLine(font, look, line, true, true, velmora::DefaultFrameDelay,
                              velmora::DefaultLastFrameDelay, {format});
}

struct Still {
  const char* Name;
  const char* Fen;
  DiagramOptions Options;
};

std::vector<Still> Stills() {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* middle = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
  const char* ending = "8/5pk1/6p1/8/3R4/6P1/5PK1/2r5 b - - 0 40";
  std::vector<Still> stills;
  for (const std::int32_t size : {24, 48, 96}) {
    DiagramOptions options;
    options.SquareSize = size;
    for (const auto& [name, fen] : {std::pair{"start", start}, std::pair{"middlegame", middle},
                                    std::pair{"ending", ending}}) {
      stills.push_back({name, fen, options});
    }
  }
  DiagramOptions annotated;
  annotated.Arrows = velmora::ParseArrows("c3d5,Rf6d5,Bd1d4");
  annotated.Marks = {velmora::Mark{velmora::ParseSquare("d5")}};
  annotated.LastMove = velmora::ParseMove("c4d5");
  annotated.Caption = velmora::AutoCaption;
  annotated.CaptionFont = velmora::FindCaptionFont(VELMORA_SOURCE_DIR "/");
  stills.push_back({"annotated", middle, annotated});
  DiagramOptions transparent;
  transparent.Background.reset();
  stills.push_back({"transparent", middle, transparent});
  return stills;
}

}  // namespace

int main() {
  const auto font = velmora::Font::Load(FontPath);

  std::printf("| picture | size | PNG bytes | GIF bytes | GIF / PNG |\n|---|---|---|---|---|\n");
  double worstStill = 0;
  for (const Still& still : Stills()) {
    velmora::Renderer renderer(font, still.Options);
    velmora::PngWriter pngWriter(velmora::PngFormat::Indexed);
    const velmora::Fen position = velmora::ReadFenLeniently(still.Fen);
    const Bytes png = renderer.RenderPng(position, pngWriter);
    velmora::GifWriter gifWriter;
    const Bytes gif = gifWriter.Encode(renderer.Render(position));
    const double ratio = static_cast<double>(gif.size()) / static_cast<double>(png.size());
    worstStill = std::max(worstStill, ratio);
    std::printf("| %s | %d px | %zu | %zu | %.2f |\n", still.Name, still.Options.SquareSize,
                png.size(), gif.size(), ratio);
  }

  DiagramOptions look;
  look.SquareSize = velmora::DefaultSquareSize;
  const velmora::PlayedLine line = velmora::PlayMoves(velmora::Position::Start(), GameMoves);
  Bytes apng = Animate(font, look, line, velmora::OutputFormat::Png);
  Bytes gif = Animate(font, look, line, velmora::OutputFormat::Gif);

  // The frames drawn once, for the encoders alone.
  velmora::Renderer renderer(font, look);
  const std::int32_t side = renderer.Side(), height = renderer.Height();
  std::vector<Bytes> drawn;
  std::vector<std::uint16_t> delays;
  for (std::size_t ply = 0; ply <= line.Plies(); ++ply) {
    Bytes pixels(4 * static_cast<std::size_t>(side) * height);
    renderer.Render(line.PositionAt(ply).FenFields(),
                    velmora::OverlaysOf(velmora::FrameOptions(look, line, ply, true, true)),
                    {pixels.data(), side, height, 4 * std::ptrdiff_t{side},
                     velmora::PixelOrder::Rgba});
    drawn.push_back(std::move(pixels));
    delays.push_back(ply == line.Plies() ? velmora::DefaultLastFrameDelay
                                         : velmora::DefaultFrameDelay);
  }

  constexpr int Rounds = 31;
  std::vector<double> apngTimes, gifTimes, apngEncode, gifEncode;
  velmora::Libdeflater deflater;
  for (int round = 0; round < Rounds; ++round) {
    Clock::time_point begin = Clock::now();
    apng = Animate(font, look, line, velmora::OutputFormat::Png);
    apngTimes.push_back(Seconds(Clock::now() - begin));
    begin = Clock::now();
    gif = Animate(font, look, line, velmora::OutputFormat::Gif);
    gifTimes.push_back(Seconds(Clock::now() - begin));

    begin = Clock::now();
    velmora::AnimatedPngWriter apngWriter(side, height, static_cast<std::uint32_t>(drawn.size()), 0,
                                          deflater);
    for (std::size_t i = 0; i < drawn.size(); ++i) apngWriter.AddFrame(drawn[i].data(), delays[i]);
    const Bytes apngAlone = apngWriter.Finish();
    apngEncode.push_back(Seconds(Clock::now() - begin));
    begin = Clock::now();
    velmora::GifAnimation animation(side, height);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      animation.AddFrame({drawn[i].data(), side, height, 4 * std::ptrdiff_t{side},
                          velmora::PixelOrder::Rgba},
                         delays[i]);
    }
    const Bytes gifAlone = animation.Finish();
    gifEncode.push_back(Seconds(Clock::now() - begin));
  }
  const double sizeRatio = static_cast<double>(gif.size()) / static_cast<double>(apng.size());
  const double timeRatio = Median(gifTimes) / Median(apngTimes);
  const double encodeRatio = Median(gifEncode) / Median(apngEncode);
  std::printf("\n| game of %zu frames, %d px | APNG | GIF | GIF / APNG |\n|---|---|---|---|\n",
              drawn.size(), look.SquareSize);
  std::printf("| bytes | %zu | %zu | %.2f |\n", apng.size(), gif.size(), sizeRatio);
  std::printf("| made, frames drawn (ms) | %.2f | %.2f | %.2f |\n", 1e3 * Median(apngTimes),
              1e3 * Median(gifTimes), timeRatio);
  std::printf("| encoded alone (ms) | %.2f | %.2f | %.2f |\n", 1e3 * Median(apngEncode),
              1e3 * Median(gifEncode), encodeRatio);
  std::printf("\nratio still_size %.3f\nratio game_size %.3f\nratio game_time %.3f\n", worstStill,
              sizeRatio, timeRatio);
  return 0;
}
