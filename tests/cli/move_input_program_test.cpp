// Move input through the velmora command: render after moves or from a PGN
// game, batch of PGN games and of position lines with moves, and the game's
// animation. Each picture of a position reached is the picture of its FEN.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/installed_programs.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::Programs;
using testing::ReadFile;
using testing::RunProgram;
using testing::WriteFile;

// Adjacent string literals are joined at compile time, so VELMORA_SOURCE_DIR has to be a string
// literal. The path does not depend on the work directory the programs run in.
const std::string Games = VELMORA_SOURCE_DIR "/tests/fixtures/games.pgn";

// The picture render writes to standard output for the arguments.
std::string Rendered(const Programs& programs, std::vector<std::string> arguments) {
  // The size and the dash are appended here so that two pictures under comparison share them. The
  // status check is an EXPECT because gtest's ASSERT macros work only in functions returning void;
  // after a failure the caller still gets whatever was written.
  arguments.insert(arguments.end(), {"-s", "16", "-o", "-"});
  const Outcome outcome = programs.Render(arguments);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return outcome.out;
}

// The subcommand is the caller's first argument. The work directory is the current one, so
// relative names such as "fens.txt" or "-d out" resolve inside it.
Outcome Velmora(const Programs& programs, const std::vector<std::string>& arguments) {
  return RunProgram(programs.Velmora(), arguments, programs.Work().Path());
}

// Keys are bare file names, so the contents of two different directories can compare equal. The
// map also sorts them, which matters because directory iteration has no defined order. A missing
// directory makes the iterator throw, which fails the test.
std::map<std::string, std::string> FilesIn(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

TEST(VelmoraRenderMoves, ThePositionReachedIsDrawnAsItsFen) {
  const Programs programs;
  const struct {
    const char* Fen;
    // Each case is played in both notations. In the last one queens on a3, a1 and c1 all reach b2:
    // the file alone leaves a3 and a1, the rank alone leaves a1 and c1, so only the full square in
    // "Qa1b2" settles it.
    const char* San;
    const char* Uci;
    // The squares the expected picture marks explicitly. The pictures under test say "auto"
    // instead, so they match only if the program finds the same move itself; castling counts as
    // the king's step, e8c8.
    const char* LastUci;
    const char* After;
  } cases[] = {
      {"startpos", "1. e4 e5 2. Nf3", "e2e4 e7e5 g1f3", "g1f3",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", "e8c8",
       "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "exf6 e.p.", "e5f6", "e5f6",
       "rnbqkbnr/ppp1p1pp/5P2/3p4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "axb8=N", "a7b8n", "a7b8n",
       "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Qa1b2", "a1b2", "a1b2",
       "4k3/8/8/8/8/Q7/1Q6/2Q1K3 b - - 1 1"},
  };
  for (const auto& test : cases) {
    const std::string expected =
        Rendered(programs, {test.After, "--last-move", test.LastUci, "--check", "auto"});
    EXPECT_TRUE(Rendered(programs, {test.Fen, "--moves", test.San, "--last-move", "auto", "--check",
                                    "auto"}) == expected)
        << test.San;
    EXPECT_TRUE(Rendered(programs, {test.Fen, "--moves", test.Uci, "--last-move", "auto", "--check",
                                    "auto"}) == expected)
        << test.Uci;
  }
  // Without moves, "startpos" has to stand for exactly the initial FEN, clocks included.
  EXPECT_TRUE(Rendered(programs, {"startpos"}) ==
              Rendered(programs, {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}));
}

TEST(VelmoraRenderMoves, DrawsAPlyOfAPgnGame) {
  const Programs programs;
  // Plies are half-moves counted from the start of the game: ply 9 is White's fifth move, which is
  // why the matching FEN has Black to move at move 5.
  EXPECT_TRUE(
      Rendered(programs, {"--pgn", Games, "--game", "5", "--ply", "9", "--last-move", "auto"}) ==
      Rendered(programs, {"rnbN1b1r/pp2kppp/5n2/4p3/8/8/PPPP1PPP/RNBQKBNR b KQ - 0 5",
                          "--last-move", "c7d8"}));
  // With neither --game nor --ply the first game's final position is drawn. That game has 33
  // plies, so it ends on White's 17th move and the FEN reads "b ... 17".
  EXPECT_TRUE(Rendered(programs, {"--pgn", Games}) ==
              Rendered(programs, {"1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17"}));
}

TEST(VelmoraRenderMoves, AMoveOrPlyThatCannotBeIsAUsageErrorAndWritesNothing) {
  const Programs programs;
  const struct {
    std::vector<std::string> Arguments;
    // The whole of standard error is compared, so any further output fails the case. For "Nd2" the
    // knights on b1 and f1 both reach d2, and the message offers the two spellings that would
    // settle it.
    const char* Message;
  } cases[] = {
      {{"startpos", "--moves", "1. e4 e5 2. Qxe4"},
       "velmora: 'Qxe4' is not a legal move for White after 1... e5\n"},
      {{"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "--moves", "Nd2"},
       "velmora: 'Nd2' is ambiguous for White at the start: Nbd2 or Nfd2\n"},
      {{"--pgn", Games, "--ply", "34"}, "velmora: ply 34 is past the end of the game (33 plies)\n"},
      {{"--pgn", Games, "--game", "6"}, "velmora: the PGN has 5 games, not 6\n"},
      {{"8/8/8/8/8/8/8/K6k", "--moves", "Kb1"},
       "velmora: the FEN cannot be played from: the FEN gives no side to move\n"},
  };
  for (const auto& test : cases) {
    std::vector<std::string> arguments = test.Arguments;
    // All cases name the same output file in one work directory. None may create it, so nothing
    // needs deleting between them, and a file left by one case would fail the later ones too.
    arguments.insert(arguments.end(), {"-o", "out.png"});
    const Outcome outcome = programs.Render(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, test.Message);
    EXPECT_FALSE(fs::exists(programs.Work() / "out.png"));
  }
}

TEST(VelmoraBatchMoves, APgnsLastPositionsAreTheirFensPictures) {
  const Programs programs;
  const Outcome games = Velmora(programs, {"batch", Games, "-d", "games", "-s", "16", "-q"});
  ASSERT_EQ(games.status, 0) << games.err;
  std::string list;
  // The names are those batch gives the games: the game's number, then the plies played. The plies
  // are counted from the game's own starting position, not taken from the move number: 000004-003
  // is three plies long yet stands at move 61.
  for (const auto& [name, fen] : std::map<std::string, std::string>{
           {"000001-033", "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17"},
           {"000002-005", "r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 4 6"},
           {"000003-006", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"},
           {"000004-003", "8/8/5k2/8/4Q3/8/6K1/8 b - - 2 61"},
           {"000005-010", "rnbk1b1r/pp3ppp/5n2/4p3/8/8/PPPP1PPP/RNBQKBNR w KQ - 0 6"}}) {
    list += name + "\t" + fen + "\n";
  }
  WriteFile(programs.Work() / "fens.txt", list);
  const Outcome fens = Velmora(programs, {"batch", "fens.txt", "-d", "fens", "-s", "16", "-q"});
  ASSERT_EQ(fens.status, 0) << fens.err;
  // Equal maps mean the same names and the same bytes, so a picture missing from or added to
  // either directory also fails.
  EXPECT_TRUE(FilesIn(programs.Work() / "games") == FilesIn(programs.Work() / "fens"));
}

TEST(VelmoraBatchMoves, AGameWithAnIllegalMoveIsItsErrorAndTheOthersAreDrawn) {
  const Programs programs;
  // The file is named .txt, so the run passes --pgn. The third game has no tags and must still be
  // found after the broken one.
  WriteFile(programs.Work() / "games.txt",
            "[Event \"one\"]\n1. e4 e5 *\n\n[Event \"two\"]\n1. e4 e5 2. Ke3 *\n\n1. d4 *\n");
  const Outcome outcome = Velmora(programs, {"batch", "games.txt", "--pgn", "--plies", "all", "-d",
                                             "out", "-s", "16", "-j", "1"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("games.txt:4: game 2, line 5, column 13: 'Ke3' is not a legal move "
                             "for White after 1... e5\n"),
            std::string::npos)
      << outcome.err;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : FilesIn(programs.Work() / "out")) names.push_back(name);
  // Ply 0 is the starting position, so two plies give three files and one ply gives two. Game 2
  // leaves no file, not even for the legal moves before 'Ke3'.
  EXPECT_EQ(names, (std::vector<std::string>{"000001-000.png", "000001-001.png", "000001-002.png",
                                             "000003-000.png", "000003-001.png"}));
}

TEST(VelmoraBatchMoves, EachPictureShowsItsOwnLastMoveAsRenderDrawsIt) {
  const Programs programs;
  WriteFile(programs.Work() / "game.txt", "1. e4 e5 2. Nf3 *\n");
  for (const std::string format : {"png", "svg"}) {
    const Outcome outcome =
        Velmora(programs, {"batch", "game.txt", "--pgn", "--plies", "all", "--last-move", "auto",
                           "--format", format, "-d", format, "-s", "16", "-j", "1", "-q"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::map<std::string, std::string> files = FilesIn(programs.Work() / format);
    // This has to stop the test on a wrong count, because files.at below throws for a name that is
    // absent.
    ASSERT_EQ(files.size(), 4u) << format;
    for (int ply = 0; ply <= 3; ++ply) {
      // Padding by a literal "00" holds only while the ply has one digit; here it runs from 0 to
      // 3. Ply 0 has no move before it, and "auto" must accept that.
      const std::string name = "000001-00" + std::to_string(ply) + "." + format;
      EXPECT_EQ(files.at(name),
                Rendered(programs, {"--pgn", "game.txt", "--ply", std::to_string(ply),
                                    "--last-move", "auto", "--format", format}))
          << name;
    }
  }
}

TEST(VelmoraBatchMoves, PositionLinesTakeMovesAfterAFenOrStartpos) {
  const Programs programs;
  WriteFile(programs.Work() / "list.txt",
            "startpos moves e2e4 e7e5 g1f3\n"
            "named\trnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e4 e5 Nf3\n"
            "startpos moves e4 e4\n");
  const Outcome outcome = Velmora(programs, {"batch", "list.txt", "-d", "out", "-s", "16", "-q"});
  EXPECT_EQ(outcome.status, 1);
  // White's e4 is played first, so the second e4 is Black's and illegal. The bad line costs only
  // its own picture: the status is 1, but the two lines before it are drawn.
  EXPECT_EQ(outcome.err, "list.txt:3: 'e4' is not a legal move for Black after 1. e4\n");
  const auto files = FilesIn(programs.Work() / "out");
  ASSERT_EQ(files.size(), 2U);
  const std::string after =
      Rendered(programs, {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"});
  EXPECT_TRUE(files.at("000001.png") == after);
  EXPECT_TRUE(files.at("named.png") == after);
}

// The frame count of an animated PNG's acTL and the delays of its fcTLs.
struct Animation {
  std::uint32_t Frames = 0;
  // In milliseconds, one for each fcTL in file order.
  std::vector<std::uint32_t> Delays;
};

// Reads four bytes, so at + 4 must not pass the end. The casts to unsigned char keep a byte such
// as 0x89 from turning negative where char is signed, and shifting a 32-bit unsigned value keeps a
// set top bit defined.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24 |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16 |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

Animation AnimationOf(const std::string& png) {
  Animation animation;
  // Chunks begin after the 8-byte signature. The condition guarantees a readable length and type.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = BigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "acTL") animation.Frames = BigEndian(png, at + 8);
    if (type == "fcTL") {
      // In an fcTL the delay follows five 4-byte fields, hence offset 20 in the data. One read
      // takes both 16-bit halves, numerator above denominator.
      const auto numerator = BigEndian(png, at + 8 + 20) >> 16;
      const auto denominator = BigEndian(png, at + 8 + 20) & 0xFFFF;
      // Multiplying first keeps the fraction: 1/4 second gives 1000 / 4 = 250, while dividing
      // first would give 0. The largest numerator, 65535, times 1000 still fits 32 bits.
      animation.Delays.push_back(numerator * 1000 / denominator);
    }
    // A chunk is its data plus 12 bytes: length, type and checksum.
    at += 12 + length;
  }
  return animation;
}

TEST(VelmoraGame, AnimatesEveryPositionOfTheGameWithItsDelays) {
  const Programs programs;
  const Outcome outcome = Velmora(programs, {"game", Games, "--game", "4", "-s", "16", "--delay",
                                             "250", "-o", "g.png"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string file = ReadFile(programs.Work() / "g.png");
  const Animation animation = AnimationOf(file);
  EXPECT_EQ(animation.Frames, 4U);
  // Game 4 has three plies and so four positions. The last one is held for 3000 ms whatever
  // --delay says.
  EXPECT_EQ(animation.Delays, (std::vector<std::uint32_t>{250, 250, 250, 3000}));
  const Outcome plain =
      Velmora(programs, {"game", Games, "--game", "4", "-s", "16", "--delay", "250", "--last-move",
                         "none", "--check", "none", "-o", "p.png"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Turning both marks off must change the file, which shows that at least one of them is on by
  // default.
  EXPECT_TRUE(ReadFile(programs.Work() / "p.png") != file);
  const Outcome bad = Velmora(programs, {"game", Games, "--game", "9", "-o", "bad.png"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "velmora: the PGN has 5 games, not 9\n");
  EXPECT_FALSE(fs::exists(programs.Work() / "bad.png"));
}

}  // namespace
}  // namespace velmora
