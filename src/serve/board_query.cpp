/*
 * Turns a board request's query parameters into a checked position, a resolved look and one
 * canonical text for the request. ParseBoardQuery keeps fen and moves for itself, gives the other
 * parameters to ParseLook, plays the moves and joins the position reached to the look's key.
 * FrameLook lays one frame's lastMove and check over a look parsed earlier. The look has to be
 * resolved before the position is read, because the reading depends on it. Refusals are thrown as
 * VelmoraError, and Reject puts the parameter's name before the reason.
 */
#include "serve/board_query.h"

#include <set>
#include <string_view>

#include "base/ascii_case.h"
#include "base/messages.h"
#include "velmora/error.h"
#include "velmora/option_table.h"
#include "velmora/position.h"
#include "velmora/shipped_fonts.h"
#include "velmora/square.h"

namespace velmora {

namespace {

// Being noreturn, it can end a function that returns a value, as in ValueText and PieceSetFile.
[[noreturn]] void Reject(const std::string& name, const std::string& why) {
  throw VelmoraError(ErrorKind::Conversion, name + ": " + why);
}

using messages::Quoted;

// Built from the option table, so an option added there with a query name is listed too; rows with
// an empty one are left out.
std::string KnownNames() {
  std::string names = "fen, moves";
  for (const LookOption& option : LookOptions()) {
    if (!option.Query.empty()) names += ", " + std::string(option.Query);
  }
  return names;
}

// A public service opens no path a client names: only the shipped fonts.
void CheckShippedFont(const std::string& name, std::string_view text) {
  std::string names;
  for (const ShippedFont& font : ShippedFonts) {
    if (EqualsInAnyCase(text, font.Name)) return;
    names += std::string(names.empty() ? "" : ", ") + font.Name;
  }
  Reject(name, Quoted(text) + " is not one of the fonts of this service: " + names);
}

// The row's value in the form the table takes: a switch's words are the
// query's own.
std::string ValueText(const LookOption& option, const std::string& name, const std::string& text) {
  if (option.Kind != OptionKind::Switch) return text;
  // The option's own two words become 1 and 0. A switch whose on word is not 1 takes nothing else.
  if (text == option.QueryOn) return "1";
  if (text == option.QueryOff) return "0";
  // A plain switch's words are the table's own (true and false too).
  if (option.QueryOn == std::string_view("1")) return text;
  Reject(name, Quoted(text) + " is neither " + std::string(option.QueryOff) + " nor " +
                   std::string(option.QueryOn));
}

// The file of the piece set named, one the service was started with.
std::string PieceSetFile(const std::string& name, const std::string& text,
                         const std::map<std::string, std::string>& sets) {
  // The name is lowered before the search, so the map's keys must be in the form PieceSetKey
  // gives.
  const auto found = sets.find(PieceSetKey(text));
  if (found != sets.end()) return found->second;
  if (sets.empty()) Reject(name, "this service has no piece sets (--piece-sets)");
  std::string known;
  // Only the keys are listed; the file paths stay out of the message.
  for (const auto& [key, file] : sets) known += (known.empty() ? "" : ", ") + key;
  Reject(name, Quoted(text) + " is not a piece set of this service: " + known);
}

// sets may be left out only where no piece set can be asked for, as in FrameLook, which lets
// through just two other names.
void ApplyParameter(const QueryParameter& parameter, DiagramRequest& request, const Limits& limits,
                    const std::map<std::string, std::string>& sets = {}) {
  const LookOption* option = OptionOfQuery(parameter.Name);
  if (option == nullptr) {
    Reject(parameter.Name, "unknown parameter; the known ones are " + KnownNames());
  }
  if (!parameter.Value) Reject(parameter.Name, "a value is required");
  // The font name is checked before ApplyOption sees it, and a piece set's name is replaced by its
  // file, so the client's own text is not used as a path for either.
  if (option->Field == "Font") CheckShippedFont(parameter.Name, *parameter.Value);
  const std::string text = option->Field == "Pieces"
                               ? PieceSetFile(parameter.Name, *parameter.Value, sets)
                               : ValueText(*option, parameter.Name, *parameter.Value);
  try {
    ApplyOption(*option, request, text, limits);
  } catch (const VelmoraError& error) {
    // Thrown again with its kind unchanged, since the option's message alone does not say which
    // parameter was at fault.
    throw VelmoraError(error.Kind(), parameter.Name + ": " + error.Message());
  }
}

// A failure here concerns the request as a whole, not the parameter being applied, so the field in
// the error is looked up in the table to name the query parameter. That field must have a row
// there, as the result is dereferenced.
ResolvedRequest Resolved(const DiagramRequest& request, const std::string& programDirectory,
                         const Limits& limits) {
  try {
    return Resolve(request, programDirectory, limits);
  } catch (const OptionError& error) {
    throw VelmoraError(error.Kind(),
                       std::string(OptionOfField(error.Field())->Query) + ": " + error.Message());
  }
}

}  // namespace

std::string PieceSetKey(std::string_view name) {
  std::string key(name);
  // tolower is undefined for negative values, which a plain char above 127 can have, hence the
  // cast.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

BoardLook ParseLook(const std::vector<QueryParameter>& parameters, const ServiceLimits& limits,
                    const std::string& programDirectory, OutputFormat format) {
  BoardLook look;
  look.Request.Format = format;
  std::set<std::string> given;
  for (const QueryParameter& parameter : parameters) {
    // insert reports whether the name was new, so a repeated parameter is refused instead of the
    // later one silently winning.
    if (!given.insert(parameter.Name).second) Reject(parameter.Name, "given more than once");
    ApplyParameter(parameter, look.Request, limits.Picture, limits.PieceSets);
  }
  look.Resolved = Resolved(look.Request, programDirectory, limits.Picture);
  // Spelt from the resolved request and not from the query's text, so it has to come after
  // Resolved.
  look.Key = RequestKey(look.Resolved);
  return look;
}

BoardLook FrameLook(const BoardLook& look, const std::vector<QueryParameter>& parameters,
                    const std::string& programDirectory) {
  BoardLook frame = look;
  for (const QueryParameter& parameter : parameters) {
    // fen and delay belong to a frame but are refused here as well, so the caller takes them out
    // before the call.
    if (parameter.Name != "lastMove" && parameter.Name != "check") {
      Reject(parameter.Name, "unknown; a frame has fen, delay, lastMove and check");
    }
    // A parameter without a value is passed on as empty text, so the option itself judges it, not
    // the test for a missing value.
    ApplyParameter({parameter.Name, parameter.Value.value_or("")}, frame.Request, {});
  }
  // The look was checked against the service's limits; a frame adds no more.
  frame.Resolved = Resolved(frame.Request, programDirectory, {});
  const DiagramOptions& options = frame.Resolved.Options;
  for (const QueryParameter& parameter : parameters) {
    // A frame's own moves are not played: its lastMove=auto has none to show.
    const std::string text = parameter.Name == "lastMove"
                                 ? (options.LastMove ? ArrowText(*options.LastMove) : "none")
                             : options.Check.Automatic ? "auto"
                             : options.Check.King      ? SquareName(*options.Check.King)
                                                       : "none";
    // The text comes from the resolved options, not from what the client typed: a check mark on
    // the king at e1 adds "&check=e1", an automatic one "&check=auto".
    frame.Key += '&';
    frame.Key += CanonicalPair(parameter.Name, text);
  }
  return frame;
}

// There are two ways to fail: the FEN itself is invalid, or it is valid but the side to move
// cannot be settled, in which case Position is empty and the sideToMove parameter is named.
Fen CheckedPosition(const std::string& fen, const BoardLook& look) {
  PositionReading reading = ReadPosition(look.Resolved, fen);
  if (reading.Invalid) {
    throw VelmoraError(ErrorKind::Conversion, FenProblemReport(fen, *reading.Invalid));
  }
  if (!reading.Position) Reject("sideToMove", reading.SideToMoveProblem);
  return std::move(*reading.Position);
}

std::string FenText(const Fen& position) {
  std::string text;
  for (const FenField& field : position.Fields) text += (text.empty() ? "" : " ") + field.Text;
  return text;
}

struct Reached {
  std::string Fen;
  std::optional<Move> LastMove;
};

// The FEN of the position the moves reach from the start (startpos for the
// starting position), and the last of them; the start as it is without moves.
Reached ReachedPosition(const std::string& start, const std::optional<std::string>& moves) {
  // Surrounding blanks are ignored: in " startpos\n" the first other character is at 1 and the
  // last at 8, so 8 + 1 - 1 = 8 characters are compared. A text of blanks alone gives npos and
  // must not reach substr.
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  const bool startpos = first != std::string::npos &&
                        start.substr(first, start.find_last_not_of(" \t\r\n") + 1 - first) ==
                            "startpos";
  // A FEN without moves goes back unread; CheckedPosition examines it later.
  if (!moves && !startpos) return {start, std::nullopt};
  std::optional<Position> from;
  // Reading the start and playing the moves have separate try blocks, so that the error names the
  // parameter that caused it.
  try {
    from = Position::FromText(start);
  } catch (const VelmoraError& error) {
    Reject("fen", error.Message());
  }
  try {
    const PlayedLine line = PlayMoves(*from, moves.value_or(""));
    return {line.Final().Fen(), line.MoveBefore(line.Plies())};
  } catch (const VelmoraError& error) {
    Reject("moves", error.Message());
  }
}

BoardRequest ParseBoardQuery(const std::vector<QueryParameter>& parameters,
                             const ServiceLimits& limits, const std::string& programDirectory,
                             OutputFormat format) {
  std::vector<QueryParameter> look;
  std::optional<std::string> fen;
  std::optional<std::string> moves;
  for (const QueryParameter& parameter : parameters) {
    // own points to the slot of fen or moves and is null for a look parameter. A bare "fen" is
    // stored as empty text, so it counts as given and a second one is refused.
    std::optional<std::string>* own = parameter.Name == "fen"     ? &fen
                                      : parameter.Name == "moves" ? &moves
                                                                  : nullptr;
    if (own == nullptr) {
      look.push_back(parameter);
    } else if (*own) {
      Reject(parameter.Name, "given more than once");
    } else {
      *own = parameter.Value.value_or("");
    }
  }
  if (!fen) Reject("fen", "required: a whole FEN, its placement, or startpos");
  BoardRequest request;
  request.Look = ParseLook(look, limits, programDirectory, format);
  const Reached reached = ReachedPosition(*fen, moves);
  // The position reached and the last move played are the request's; the
  // look's key, spelt by ParseLook, changes only with an automatic last move.
  if (request.Look.Resolved.LastMoveAuto) {
    FillLastMove(request.Look.Resolved, reached.LastMove);
    request.Look.Key = RequestKey(request.Look.Resolved);
  }
  request.Position = CheckedPosition(reached.Fen, request.Look);
  // The moves do not appear here, only the position they lead to: two queries that reach the same
  // position with the same look key get the same text.
  request.Canonical = std::string("board") + OutputExtension(format) + "?" +
                      CanonicalPair("fen", FenText(request.Position)) + "&" + request.Look.Key;
  return request;
}

// The percent sign is escaped too, so different values stay different: "a&b=50%" becomes
// "a%26b%3D50%25". The name is written as it is.
std::string CanonicalPair(const std::string& name, const std::string& value) {
  std::string text = name + "=";
  // Escaped, so that no value can pass for more parameters.
  for (const char c : value) {
    if (c == '%' || c == '&' || c == '=') {
      text += c == '%' ? "%25" : c == '&' ? "%26" : "%3D";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace velmora
