// GIF beside PNG, in one run so that the ratios share the machine's state:
//  - still pictures (positions at 24, 48 and 96 px, annotated and transparent
//    ones too): the GIF's size against the PNG `velmora render` writes;
//  - a game (the 33 plies of a short classic, each frame with its last move
//    and check, as the service's game draws them): the animated GIF's size
//    and the time to make it against the APNG's, the drawing of the frames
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

#include "png/pixel_buffer.h"
#include "png/png_image_data.h"
#include "serve/animated_png.h"
#include "velmora/gif_writer.h"
#include "velmora/png_writer.h"
#include "velmora/renderer.h"
#include "velmora/shipped_fonts.h"

namespace {

using velmora::DiagramOptions;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const std::string FontPath = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";

// A board to play UCI moves on, enough for a real game's FENs: castling
// moves the rook, a pawn's diagonal step to an empty square takes en passant,
// a fifth letter promotes.
class Board {
 public:
  Board() {
    const char* ranks[8] = {"rnbqkbnr", "pppppppp", "........", "........",
                            "........", "........", "PPPPPPPP", "RNBQKBNR"};
    for (int r = 0; r < 8; ++r) {
      for (int f = 0; f < 8; ++f) squares_[r][f] = ranks[r][f];
    }
  }
  void Play(const std::string& move) {
    const int fromFile = move[0] - 'a', fromRow = '8' - move[1];
    const int toFile = move[2] - 'a', toRow = '8' - move[3];
    char& from = squares_[fromRow][fromFile];
    char& to = squares_[toRow][toFile];
    const char piece = from;
    if ((piece == 'K' || piece == 'k') && std::abs(toFile - fromFile) == 2) {
      const int rookFrom = toFile > fromFile ? 7 : 0, rookTo = toFile > fromFile ? 5 : 3;
      squares_[fromRow][rookTo] = squares_[fromRow][rookFrom];
      squares_[fromRow][rookFrom] = '.';
    }
    if ((piece == 'P' || piece == 'p') && fromFile != toFile && to == '.') {
      squares_[fromRow][toFile] = '.';
    }
    to = move.size() > 4 ? (piece == 'P' ? static_cast<char>(std::toupper(move[4])) : move[4])
                         : piece;
    from = '.';
    white_ = !white_;
  }
  std::string Fen() const {
    std::string fen;
    for (int r = 0; r < 8; ++r) {
      int empty = 0;
      for (int f = 0; f < 8; ++f) {
        if (squares_[r][f] == '.') {
          ++empty;
          continue;
        }
        if (empty > 0) fen += std::to_string(empty);
        empty = 0;
        fen += squares_[r][f];
      }
      if (empty > 0) fen += std::to_string(empty);
      if (r < 7) fen += '/';
    }
    return fen + (white_ ? " w - - 0 1" : " b - - 0 1");
  }

 private:
  std::array<std::array<char, 8>, 8> squares_{};
  bool white_ = true;
};

// Morphy's game at the opera, Paris 1858.
const char* const GameMoves[] = {"e2e4", "e7e5", "g1f3", "d7d6", "d2d4", "c8g4", "d4e5",
                                 "g4f3", "d1f3", "d6e5", "f1c4", "g8f6", "f3b3", "d8e7",
                                 "b1c3", "c7c6", "c1g5", "b7b5", "c3b5", "c6b5", "c4b5",
                                 "b8d7", "e1c1", "a8d8", "d1d7", "d8d7", "h1d1", "e7e6",
                                 "b5d7", "f6d7", "b3b8", "d7b8", "d1d8"};

struct Frame {
  velmora::Fen Position;
  DiagramOptions Look;
  std::uint32_t Delay = 1000;
};

std::vector<Frame> GameFrames(const DiagramOptions& look) {
  Board board;
  std::vector<Frame> frames{{velmora::ReadFenLeniently(board.Fen()), look, 1000}};
  for (const char* move : GameMoves) {
    board.Play(move);
    Frame frame{velmora::ReadFenLeniently(board.Fen()), look, 1000};
    frame.Look.LastMove = velmora::ParseMove(move);
    frame.Look.Check.Automatic = true;
    frames.push_back(frame);
  }
  frames.back().Delay = 3000;
  return frames;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The frames drawn, each in its look, by renderers kept for the looks (as
// the service's studio keeps them), top-down RGBA.
class FrameDrawer {
 public:
  explicit FrameDrawer(std::shared_ptr<const velmora::Font> font) : font_(std::move(font)) {}

  velmora::PixelView Draw(const Frame& frame) {
    auto found = std::find_if(renderers_.begin(), renderers_.end(),
                              [&](const auto& r) { return r->Options() == frame.Look; });
    if (found == renderers_.end()) {
      renderers_.push_back(std::make_unique<velmora::Renderer>(font_, frame.Look));
      found = renderers_.end() - 1;
    }
    velmora::Renderer& renderer = **found;
    pixels_.resize(4 * static_cast<std::size_t>(renderer.Side()) * renderer.Height());
    const velmora::PixelView view{pixels_.data(), renderer.Side(), renderer.Height(),
                                  4 * std::ptrdiff_t{renderer.Side()}, velmora::PixelOrder::Rgba};
    renderer.Render(frame.Position, view);
    return view;
  }

 private:
  std::shared_ptr<const velmora::Font> font_;
  std::vector<std::unique_ptr<velmora::Renderer>> renderers_;
  Bytes pixels_;
};

Bytes Apng(FrameDrawer& drawer, const std::vector<Frame>& frames, velmora::Libdeflater& deflater) {
  std::optional<velmora::AnimatedPngWriter> writer;
  for (const Frame& frame : frames) {
    const velmora::PixelView view = drawer.Draw(frame);
    if (!writer)
      writer.emplace(view.Width, view.Height, static_cast<std::uint32_t>(frames.size()), 0,
                     deflater);
    writer->AddFrame(view.Data, static_cast<std::uint16_t>(frame.Delay));
  }
  return writer->Finish();
}

Bytes Gif(FrameDrawer& drawer, const std::vector<Frame>& frames) {
  std::optional<velmora::GifAnimation> animation;
  for (const Frame& frame : frames) {
    const velmora::PixelView view = drawer.Draw(frame);
    if (!animation) animation.emplace(view.Width, view.Height);
    animation->AddFrame(view, frame.Delay);
  }
  return animation->Finish();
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
  const std::vector<Frame> frames = GameFrames(look);
  velmora::Libdeflater deflater;
  FrameDrawer drawer(font);
  Bytes apng = Apng(drawer, frames, deflater);  // warms the renderers up
  Bytes gif = Gif(drawer, frames);

  // The frames drawn once, for the encoders alone.
  std::vector<Bytes> drawn;
  for (const Frame& frame : frames) {
    const velmora::PixelView view = drawer.Draw(frame);
    drawn.emplace_back(view.Data,
                       view.Data + 4 * static_cast<std::size_t>(view.Width) * view.Height);
  }
  const std::int32_t side = velmora::PictureSide(look), height = velmora::PictureHeight(look);

  constexpr int Rounds = 31;
  std::vector<double> apngTimes, gifTimes, apngEncode, gifEncode;
  for (int round = 0; round < Rounds; ++round) {
    Clock::time_point begin = Clock::now();
    apng = Apng(drawer, frames, deflater);
    apngTimes.push_back(Seconds(Clock::now() - begin));
    begin = Clock::now();
    gif = Gif(drawer, frames);
    gifTimes.push_back(Seconds(Clock::now() - begin));

    begin = Clock::now();
    velmora::AnimatedPngWriter apngWriter(side, height, static_cast<std::uint32_t>(frames.size()),
                                          0, deflater);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      apngWriter.AddFrame(drawn[i].data(), static_cast<std::uint16_t>(frames[i].Delay));
    }
    const Bytes apngAlone = apngWriter.Finish();
    apngEncode.push_back(Seconds(Clock::now() - begin));
    begin = Clock::now();
    velmora::GifAnimation animation(side, height);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      animation.AddFrame({drawn[i].data(), side, height, 4 * std::ptrdiff_t{side},
                          velmora::PixelOrder::Rgba},
                         frames[i].Delay);
    }
    const Bytes gifAlone = animation.Finish();
    gifEncode.push_back(Seconds(Clock::now() - begin));
  }
  const double sizeRatio = static_cast<double>(gif.size()) / static_cast<double>(apng.size());
  const double timeRatio = Median(gifTimes) / Median(apngTimes);
  const double encodeRatio = Median(gifEncode) / Median(apngEncode);
  std::printf("\n| game of %zu frames, %d px | APNG | GIF | GIF / APNG |\n|---|---|---|---|\n",
              frames.size(), look.SquareSize);
  std::printf("| bytes | %zu | %zu | %.2f |\n", apng.size(), gif.size(), sizeRatio);
  std::printf("| made, frames drawn (ms) | %.2f | %.2f | %.2f |\n", 1e3 * Median(apngTimes),
              1e3 * Median(gifTimes), timeRatio);
  std::printf("| encoded alone (ms) | %.2f | %.2f | %.2f |\n", 1e3 * Median(apngEncode),
              1e3 * Median(gifEncode), encodeRatio);
  std::printf("\nratio still_size %.3f\nratio game_size %.3f\nratio game_time %.3f\n", worstStill,
              sizeRatio, timeRatio);
  return 0;
}
