/*
 * Checks the two ways of reading a FEN and the report shown for a bad one. ParseFen is strict and
 * gives either a Fen or a FenProblem with a message and a byte offset. ReadFenLeniently gives a
 * Fen whatever the text, leaving empty what it cannot read, and SideToMoveProblem then explains a
 * missing side. FenProblemReport turns a problem's offset into a caret under the text, so the
 * offsets tested here decide where that caret lands.
 */
#include "velmora/fen.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Returns the problem by value, because the variant it is read from ends with this call; an empty
// result means the FEN was accepted.
std::optional<FenProblem> ProblemOf(std::string_view fen) {
  auto parsed = ParseFen(fen);
  if (auto* problem = std::get_if<FenProblem>(&parsed)) return *problem;
  return std::nullopt;
}

TEST(ParseFen, AcceptsWholeFensPlacementsAndFensCutAfterAnyField) {
  const std::string start = Start;
  // Only the form is checked here: a board without kings passes, and so does e3 with White to
  // move. Castling rights may be letters of files, as in HAha.
  for (const std::string& fen : std::vector<std::string>{
           start, start + " w KQkq - 0 1", start + " b - - 12 40", "  " + start + "   w  KQkq ",
           start + " w", start + " w KQkq e3", "8/8/8/8/8/8/8/8 w - - 0 0", start + " w HAha - 0 1",
           start + " b Kq c6 0 1", start + " w Ah - 0 1",
           "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"}) {
    EXPECT_EQ(ProblemOf(fen), std::nullopt) << fen;
  }
}

TEST(ParseFen, LeavesOutTheWhitespaceAroundIt) {
  const std::string fen = std::string(Start) + " w KQkq - 0 1";
  const Fen plain = std::get<Fen>(ParseFen(fen));
  for (const std::string& padded : {fen + "\n", fen + "\r\n", "\n\t " + fen + " \v\f"}) {
    const auto parsed = ParseFen(padded);
    ASSERT_TRUE(std::holds_alternative<Fen>(parsed)) << padded;
    const Fen& read = std::get<Fen>(parsed);
    EXPECT_EQ(read.Placement, plain.Placement);
    EXPECT_EQ(read.FullmoveNumber, 1u);
    // The first r is the first letter of the placement, so with "\n\t " in front the offset is 3:
    // it counts the bytes that were left out.
    EXPECT_EQ(read.Fields.front().Offset, padded.find('r'));
  }
  // Inside it, a line's end is still no blank; the offsets are the text's.
  EXPECT_EQ(ProblemOf("\n8/8/8/8/8/8/8/8\nw"),
            (FenProblem{
                "rank 1 holds byte 0x0A, which is not a piece letter or a digit from 1 to 8", 16}));
  // Text of nothing but whitespace is reported at offset 0, not at its end.
  EXPECT_EQ(ProblemOf("\n\r\n"), (FenProblem{"the FEN is empty", 0}));
}

// The offset counts bytes from 0 and may equal the length of the text when something is missing at
// its end.
struct BadFen {
  std::string fen;
  std::string message;
  std::size_t offset;
};

TEST(ParseFen, NamesTheFirstProblemAndTheByteAtFault) {
  const std::string start = Start;
  // A rank that is too long is marked at the byte that passes eight squares, but its message
  // counts the whole rank: in pp7p the 7 at offset 22 already makes nine, and the last p makes
  // ten. A rank that is too short is marked at the byte after it. A wrong word is mostly marked at
  // its first wrong byte, as the h of white at 45, but a number that is too large is marked at its
  // start.
  const BadFen cases[] = {
      {"", "the FEN is empty", 0},
      {"   ", "the FEN is empty", 0},
      {"rnbqkbnr/pppppppp/8/ppppppppp/8/8/PPPPPPPP/RNBQKBNR", "rank 5 has 9 squares", 28},
      {"rnbqkbnr/pppppppp/8/7pp/8/8/PPPPPPPP/RNBQKBNR", "rank 5 has 9 squares", 22},
      {"rnbqkbnr/pppppppp/8/p8/8/8/PPPPPPPP/RNBQKBNR", "rank 5 has 9 squares", 21},
      {"rnbqkbnr/pppppppp/8/pp7p/8/8/PPPPPPPP/RNBQKBNR", "rank 5 has 10 squares", 22},
      {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "rank 7 has 7 squares", 16},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w", "rank 1 has 7 squares", 42},
      {"rnbqkbnr//8/8/8/8/PPPPPPPP/RNBQKBNR", "rank 7 has 0 squares", 9},
      {"rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR", "rank 6 has two digits in a row", 19},
      {"rnbqkbnr/pppppppp/8/8/4x3/8/PPPPPPPP/RNBQKBNR",
       "rank 4 holds 'x', which is not a piece letter or a digit from 1 to 8", 23},
      {"rnbqkbnr/pppppppp/8/8/9/8/PPPPPPPP/RNBQKBNR",
       "rank 4 holds '9', which is not a piece letter or a digit from 1 to 8", 22},
      {"rnbqkbnr/pppppppp/8/8/0/8/PPPPPPPP/RNBQKBNR",
       "rank 4 holds '0', which is not a piece letter or a digit from 1 to 8", 22},
      {"8/8\x0Bw/8/8/8/8/8/8",
       "rank 7 holds byte 0x0B, which is not a piece letter or a digit from 1 to 8", 3},
      {"8/8\tw/8/8/8/8/8/8", "the placement has 2 ranks", 3},
      {"8/8/8/8/8/8/8/8/8", "the placement has 9 ranks", 15},
      {"8/8/8/8/8/8/8/", "rank 1 has 0 squares", 14},
      {"8/8/8", "the placement has 3 ranks", 5},
      {start + " x", "the side to move is 'x', not w or b", 44},
      {start + " white", "the side to move is 'white', not w or b", 45},
      {start + " wb", "the side to move is 'wb', not w or b", 45},
      {start + " w KQxq",
       "the castling rights are 'KQxq', not - or letters of KQkq or of the files", 48},
      {start + " w -K", "the castling rights are '-K', not - or letters of KQkq or of the files",
       46},
      {start + " w KQK", "the castling rights give 'K' twice", 48},
      {start + " w KQkq e5", "the en passant square is 'e5', not - or a square on rank 3 or 6", 52},
      {start + " w KQkq i3", "the en passant square is 'i3', not - or a square on rank 3 or 6", 51},
      {start + " w KQkq e33", "the en passant square is 'e33', not - or a square on rank 3 or 6",
       53},
      {start + " w KQkq --", "the en passant square is '--', not - or a square on rank 3 or 6", 52},
      {start + " w KQkq - -1 1", "the halfmove clock is '-1', not a non-negative number", 53},
      {start + " w KQkq - 0 1x", "the fullmove number is '1x', not a non-negative number", 56},
      {start + " w KQkq - 0 1 extra", "the FEN has 7 fields, not at most 6", 57},
      {start + " w KQkq - 18446744073709551616 1",
       "the halfmove clock is '18446744073709551616', more than 18446744073709551615", 53},
  };
  for (const BadFen& c : cases) {
    const auto problem = ProblemOf(c.fen);
    // Stops the test here, since the lines below read through the optional.
    ASSERT_TRUE(problem.has_value()) << c.fen;
    EXPECT_EQ(problem->Message, c.message) << c.fen;
    EXPECT_EQ(problem->Offset, c.offset) << c.fen;
  }
}

TEST(ParseFen, GivesEveryFieldWithItsOffsetAndTakesTabsForBlanks) {
  const std::string fen = std::string(" ") + Start + "\tb Kq  e3 12 40";
  auto parsed = ParseFen(fen);
  // The streamed std::get runs only when the assertion fails; on a parsed Fen it would throw.
  ASSERT_TRUE(std::holds_alternative<Fen>(parsed)) << std::get<FenProblem>(parsed).Message;
  const Fen& position = std::get<Fen>(parsed);
  EXPECT_EQ(position.Placement, Start);
  EXPECT_EQ(position.SideToMove, Side::Black);
  EXPECT_EQ(position.Castling, "Kq");
  EXPECT_EQ(position.EnPassant, "e3");
  EXPECT_EQ(position.HalfmoveClock, 12u);
  EXPECT_EQ(position.FullmoveNumber, 40u);
  // The placement takes bytes 1 to 43 and the tab byte 44, so b is at 45. The two blanks after Kq
  // part the fields once and move e3 to 51.
  EXPECT_EQ(position.Fields,
            (std::vector<FenField>{
                {Start, 1}, {"b", 45}, {"Kq", 47}, {"e3", 51}, {"12", 54}, {"40", 57}}));

  auto cut = ParseFen(std::string(Start) + " w");
  ASSERT_TRUE(std::holds_alternative<Fen>(cut));
  // Fields that were cut off stay empty and get no default, so a caller can tell them from a
  // written - or 0.
  EXPECT_EQ(std::get<Fen>(cut).Castling, "");
  EXPECT_EQ(std::get<Fen>(cut).HalfmoveClock, std::nullopt);
}

struct LenientCase {
  std::string text;
  std::string placement;
  std::optional<Side> side;
  std::optional<std::string> sideProblem;
};

TEST(ReadFenLeniently, FieldsAreTheWordsBetweenSpacesWithTheirOffsets) {
  EXPECT_EQ(ReadFenLeniently("   8/8   w  -").Fields,
            (std::vector<FenField>{{"8/8", 3}, {"w", 9}, {"-", 12}}));
  EXPECT_EQ(ReadFenLeniently("8/8 w -  ").Fields,
            (std::vector<FenField>{{"8/8", 0}, {"w", 4}, {"-", 6}}));
  // A tab does not part words here, though it does for ParseFen.
  EXPECT_EQ(ReadFenLeniently("8/8\tw").Fields, (std::vector<FenField>{{"8/8\tw", 0}}));
  EXPECT_EQ(ReadFenLeniently("    ").Fields, std::vector<FenField>{});
  const Fen whole = ReadFenLeniently("8/8 b KQ e3 7 x");
  EXPECT_EQ(whole.Castling, "KQ");
  EXPECT_EQ(whole.EnPassant, "e3");
  EXPECT_EQ(whole.HalfmoveClock, 7u);
  EXPECT_EQ(whole.FullmoveNumber, std::nullopt) << "not a number";
}

TEST(ReadFenLeniently, SplitsAtSpacesOnlyAndTakesWhatFits) {
  // The placement is not checked, so pp9 is kept as it stands. In the second row the tab keeps 8/8
  // and w in one word, which makes b the side to move.
  const LenientCase cases[] = {
      {"pp9 w", "pp9", Side::White, std::nullopt},
      {"  8/8\tw  b", "8/8\tw", Side::Black, std::nullopt},
      {"8/8 white", "8/8", std::nullopt, "the FEN's side to move is 'white', not w or b"},
      {"8/8", "8/8", std::nullopt, "the FEN gives no side to move"},
      {"", "", std::nullopt, "the FEN gives no side to move"},
  };
  for (const LenientCase& c : cases) {
    const Fen position = ReadFenLeniently(c.text);
    EXPECT_EQ(position.Placement, c.placement) << c.text;
    EXPECT_EQ(position.SideToMove, c.side) << c.text;
    EXPECT_EQ(SideToMoveProblem(position), c.sideProblem) << c.text;
  }
}

// The text is indented by two columns, so offset 14 puts the caret after 16 blanks. Columns are
// characters, not bytes: in the second report x is byte 4 but column 3, and the caret follows five
// blanks.
TEST(FenProblemReport, PutsTheCaretUnderTheByteAtFault) {
  EXPECT_EQ(FenProblemReport("8/8/8/ppppppppp/8/8/8/8", {"rank 5 has 9 squares", 14}),
            "invalid FEN: rank 5 has 9 squares\n"
            "  8/8/8/ppppppppp/8/8/8/8\n"
            "                ^\n");
  // A tab is shown as '?'; a two-byte character takes one column.
  EXPECT_EQ(FenProblemReport("8\t\xC3\xA9x", {"m", 4}), "invalid FEN: m\n  8?\xC3\xA9x\n     ^\n");
  // The offset equals the length of the text, so the caret stands just past its last character.
  EXPECT_EQ(FenProblemReport("8/8", {"the placement has 2 ranks", 3}),
            "invalid FEN: the placement has 2 ranks\n  8/8\n     ^\n");
}

}  // namespace
}  // namespace velmora
