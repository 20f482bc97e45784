/*
 * Splits FEN text into fields that remember their byte offsets, then builds a Fen from them in one
 * of two ways. ParseFen checks the fields in order and returns the first problem, and calls FenOf
 * only when all have passed. ReadFenLeniently goes straight to FenOf, which leaves the side and
 * the counts unset where the text can't be read. The offsets count bytes of the text as it was
 * passed in, and FenProblemReport needs that same text to put its caret in the right place.
 */
#include "velmora/fen.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/messages.h"

namespace velmora {

using messages::Quoted;

namespace {

constexpr int BoardSide = 8;
constexpr std::size_t MaxFields = 6;
constexpr std::string_view CastlingLetters = "KQkqABCDEFGHabcdefgh";

// Strict FENs take tabs for blanks; velmora2 splits at spaces alone.
constexpr std::string_view Blanks = " \t";
constexpr std::string_view Spaces = " ";
// What a strict FEN may have around it: a line's end, as read from a file.
constexpr std::string_view Whitespace = " \t\n\r\v\f";

// Text is a view into the caller's string and must not outlive it. FieldsOf never makes an empty
// field, and the checks rely on that when they read the first byte without a test.
struct Field {
  std::string_view Text;
  std::size_t Offset = 0;
};

std::vector<Field> FieldsOf(std::string_view fen, std::string_view blanks) {
  std::vector<Field> fields;
  for (std::size_t at = fen.find_first_not_of(blanks); at != std::string_view::npos;
       at = fen.find_first_not_of(blanks, at)) {
    const std::size_t end = std::min(fen.find_first_of(blanks, at), fen.size());
    fields.push_back({fen.substr(at, end - at), at});
    at = end;
  }
  return fields;
}

// The fields of a strict FEN, whitespace around it left out; the offsets
// stay the text's.
std::vector<Field> StrictFieldsOf(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Whitespace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(Whitespace);
  // Only the ends lose line breaks; the split itself knows just space and tab. A newline in the
  // middle therefore stays inside a field and is refused by that field's check.
  std::vector<Field> fields = FieldsOf(text.substr(first, last + 1 - first), Blanks);
  // The split counted from the trimmed start: with two leading spaces the placement's offset goes
  // from 0 to 2.
  for (Field& field : fields) field.Offset += first;
  return fields;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A byte as the messages show it: 'x' when printable ASCII, else its value.
std::string Shown(char c) {
  // A plain char may be negative from 0x80 up, which would break both the range test and the
  // indexing of Hex.
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  constexpr char Hex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + Hex[byte >> 4] + Hex[byte & 0xF];
}

// The squares a rank's text names, up to its first byte that is no square.
int SquaresIn(std::string_view rank) {
  int squares = 0;
  for (const char c : rank) {
    if (c >= '1' && c <= '8') {
      squares += c - '0';
    } else if (PieceLetters.find(c) != std::string_view::npos) {
      ++squares;
    } else {
      break;
    }
  }
  return squares;
}

std::optional<FenProblem> CheckRank(std::string_view rank, int number, std::size_t offset) {
  const std::string name = "rank " + std::to_string(number);
  int squares = 0;
  for (std::size_t i = 0; i < rank.size(); ++i) {
    const char c = rank[i];
    const bool digit = c >= '1' && c <= '8';
    // "44" adds up to eight squares but is still refused, at its second digit. A 0 or a 9 does not
    // count as a digit here and falls to the next test.
    if (digit && i > 0 && IsDigit(rank[i - 1])) {
      return FenProblem{name + " has two digits in a row", offset + i};
    }
    if (!digit && PieceLetters.find(c) == std::string_view::npos) {
      return FenProblem{name + " holds " + Shown(c) +
                            ", which is not a piece letter or a digit from 1 to 8",
                        offset + i};
    }
    squares += digit ? c - '0' : 1;
    if (squares > BoardSide) {
      // The loop stops at the byte that goes past eight, but the message gives the rank's full
      // count: "ppppppppp1" stops at the ninth p and reports 10 squares.
      return FenProblem{name + " has " + std::to_string(SquaresIn(rank)) + " squares", offset + i};
    }
  }
  if (squares < BoardSide) {
    // The offset lies just behind the rank, on the next '/' or at the end of the placement, where
    // the lacking squares would go.
    return FenProblem{name + " has " + std::to_string(squares) + " squares", offset + rank.size()};
  }
  return std::nullopt;
}

std::optional<FenProblem> CheckPlacement(const Field& placement) {
  int number = BoardSide;
  std::size_t start = 0;
  for (;;) {
    // With no further '/' the rank runs to the end of the text. A '/' as the last byte gives one
    // more, empty rank, which CheckRank refuses for having 0 squares unless eight ranks came
    // before it.
    const std::size_t end = std::min(placement.Text.find('/', start), placement.Text.size());
    if (auto problem = CheckRank(placement.Text.substr(start, end - start), number,
                                 placement.Offset + start)) {
      return problem;
    }
    if (end == placement.Text.size()) break;
    // The number falls from 8 to 1, so it reaches 0 at the eighth '/', which opens a ninth rank.
    // The slashes are then counted over the whole text, to report all the ranks and not just nine.
    if (--number == 0) {
      const auto ranks = std::count(placement.Text.begin(), placement.Text.end(), '/') + 1;
      return FenProblem{"the placement has " + std::to_string(ranks) + " ranks",
                        placement.Offset + end};
    }
    start = end + 1;
  }
  // The number is that of the last rank read: a placement that stops after rank 6 has 8 + 1 - 6 =
  // 3 ranks.
  if (number > 1) {
    return FenProblem{"the placement has " + std::to_string(BoardSide + 1 - number) + " ranks",
                      placement.Offset + placement.Text.size()};
  }
  return std::nullopt;
}

std::optional<FenProblem> CheckSide(const Field& field) {
  const char first = field.Text.front();
  if ((first == 'w' || first == 'b') && field.Text.size() == 1) return std::nullopt;
  // When the first letter fits, the fault is what follows it: "white" is marked at its 'h', "x" at
  // the 'x' itself.
  const std::size_t at = first == 'w' || first == 'b' ? 1 : 0;
  return FenProblem{"the side to move is " + Quoted(field.Text) + ", not w or b",
                    field.Offset + at};
}

std::optional<FenProblem> CheckCastling(const Field& field) {
  const std::string message = "the castling rights are " + Quoted(field.Text) +
                              ", not - or letters of KQkq or of the files";
  // The dash counts only when it is the whole field; in "-K" it is refused as a letter that is not
  // in the list.
  if (field.Text == "-") return std::nullopt;
  for (std::size_t i = 0; i < field.Text.size(); ++i) {
    const char c = field.Text[i];
    if (CastlingLetters.find(c) == std::string_view::npos)
      return FenProblem{message, field.Offset + i};
    // Only the bytes before this one are searched, so the second of two equal letters gets the
    // mark. Case matters: "Kk" holds no repeat.
    if (field.Text.substr(0, i).find(c) != std::string_view::npos) {
      return FenProblem{"the castling rights give " + Shown(c) + " twice", field.Offset + i};
    }
  }
  return std::nullopt;
}

std::optional<FenProblem> CheckEnPassant(const Field& field) {
  const std::string_view text = field.Text;
  std::size_t good = 0;  // bytes that still fit "-" or a file and rank 3 or 6
  if (text[0] == '-') {
    good = 1;
  } else if (text[0] >= 'a' && text[0] <= 'h') {
    good = text.size() > 1 && (text[1] == '3' || text[1] == '6') ? 2 : 1;
  }
  const std::size_t whole = text[0] == '-' ? 1 : 2;
  // The count of good bytes is also the place of the first bad one: "e4" gives 1 and is marked at
  // the '4', "e3x" gives 2 and is marked at the 'x'.
  if (good == whole && text.size() == whole) return std::nullopt;
  return FenProblem{"the en passant square is " + Quoted(text) +
                        ", not - or a square on rank 3 or 6",
                    field.Offset + good};
}

std::optional<std::uint64_t> CountOf(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The error covers text without leading digits, the empty text included, and values past 64
  // bits; the end test refuses leftovers, as in "12x".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<FenProblem> CheckCount(const Field& field, const char* name) {
  const std::size_t bad = field.Text.find_first_not_of("0123456789");
  if (bad != std::string_view::npos) {
    return FenProblem{std::string(name) + " is " + Quoted(field.Text) +
                          ", not a non-negative number",
                      field.Offset + bad};
  }
  // Only digits are left by now and the field is not empty, so a failure here can only mean that
  // the number is too large.
  if (CountOf(field.Text)) return std::nullopt;
  return FenProblem{std::string(name) + " is " + Quoted(field.Text) + ", more than " +
                        std::to_string(std::numeric_limits<std::uint64_t>::max()),
                    field.Offset};
}

// The position of fields that are known to be well formed, or read leniently.
Fen FenOf(const std::vector<Field>& fields) {
  Fen fen;
  for (const Field& field : fields) fen.Fields.push_back({std::string(field.Text), field.Offset});
  // A field that is not there reads as empty text, which matches neither "w" nor "b" and gives no
  // count. Short FENs need no case of their own.
  const auto text = [&fields](std::size_t i) {
    return i < fields.size() ? fields[i].Text : std::string_view();
  };
  fen.Placement = text(0);
  if (text(1) == "w") fen.SideToMove = Side::White;
  if (text(1) == "b") fen.SideToMove = Side::Black;
  fen.Castling = text(2);
  fen.EnPassant = text(3);
  fen.HalfmoveClock = CountOf(text(4));
  fen.FullmoveNumber = CountOf(text(5));
  return fen;
}

}  // namespace

std::variant<Fen, FenProblem> ParseFen(std::string_view text) {
  const std::vector<Field> fields = StrictFieldsOf(text);
  if (fields.empty()) return FenProblem{"the FEN is empty", 0};
  // This must come before the checks run, since the field's index also picks its entry in a table
  // of MaxFields checks.
  if (fields.size() > MaxFields) {
    return FenProblem{"the FEN has " + std::to_string(fields.size()) + " fields, not at most 6",
                      fields[MaxFields].Offset};
  }
  using Check = std::optional<FenProblem> (*)(const Field&);
  const Check checks[MaxFields] = {
      CheckPlacement,
      CheckSide,
      CheckCastling,
      CheckEnPassant,
      [](const Field& field) { return CheckCount(field, "the halfmove clock"); },
      [](const Field& field) { return CheckCount(field, "the fullmove number"); },
  };
  // Just the fields present are checked, so a FEN may stop early: a valid placement alone is
  // accepted.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (auto problem = checks[i](fields[i])) return *std::move(problem);
  }
  return FenOf(fields);
}

Fen ReadFenLeniently(std::string_view text) { return FenOf(FieldsOf(text, Spaces)); }

std::optional<std::string> SideToMoveProblem(const Fen& position) {
  if (position.SideToMove) return std::nullopt;
  // Fewer than two fields means that the side is lacking altogether; otherwise the second field is
  // there to be quoted.
  if (position.Fields.size() < 2) return "the FEN gives no side to move";
  return "the FEN's side to move is " + Quoted(position.Fields[1].Text) + ", not w or b";
}

std::string FenProblemReport(std::string_view fen, const FenProblem& problem) {
  std::string shown;
  std::size_t column = 0;
  for (std::size_t i = 0; i < fen.size(); ++i) {
    const auto byte = static_cast<unsigned char>(fen[i]);
    // Each control byte becomes one '?', so a tab or a newline can't shift the text away from the
    // caret below it.
    shown += byte < 0x20 || byte == 0x7F ? '?' : fen[i];
    // A UTF-8 continuation byte shares its character's column.
    if (i < problem.Offset && (byte & 0xC0) != 0x80) ++column;
  }
  return "invalid FEN: " + problem.Message + "\n  " + shown + "\n  " + std::string(column, ' ') +
         "^\n";
}

}  // namespace velmora
