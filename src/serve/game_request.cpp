/*
 * Turns a game, given as a JSON body or as query parameters, into frames of position, look and
 * delay, with a canonical text for the whole. The look common to the game is parsed first, because
 * each frame's look is built on it and the canonical text later cuts it out again. Listed frames
 * go through FrameOf; a PGN or a list of moves is first played into a line, from which
 * FramesOfLine makes one frame per position. FrameOf and the callers of the move parsers put the
 * frame or parameter name before the errors they pass on.
 */
#include "serve/game_request.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "velmora/error.h"
#include "velmora/move_input.h"

namespace velmora {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Reject(const std::string& why) { throw VelmoraError(ErrorKind::Conversion, why); }

// A look option's value as the query would write it.
std::string OptionText(const std::string& name, const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Written as 1 or 0, since dump would give the words true and false.
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_number_integer()) return value.dump();
  Reject(name + ": must be a string, a whole number, true or false");
}

// Reads one listed frame. Keys other than fen and delay are gathered as the frame's own look
// parameters and left to FrameLook to accept or refuse. The look is made before the position is
// checked, because CheckedPosition needs to know what the look shows.
GameFrame FrameOf(const Json& frame, std::size_t index, const BoardLook& look,
                  const std::string& programDirectory) {
  const std::string where = "frames[" + std::to_string(index) + "]";
  if (!frame.is_object()) Reject(where + ": must be an object with fen and delay");
  GameFrame result;
  const Json* fen = nullptr;
  std::vector<QueryParameter> own;
  for (const auto& [key, value] : frame.items()) {
    if (key == "fen") {
      if (!value.is_string()) Reject(where + ".fen: must be a string");
      fen = &value;
    } else if (key == "delay") {
      // The sign test also catches huge unsigned numbers: 18446744073709551615 converts to -1 and
      // is refused. A number with a fraction, even 500.0, is not an integer to the JSON library.
      if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
          value.get<std::int64_t>() > UINT16_MAX) {
        Reject(where + ".delay: must be a whole number of milliseconds from 0 to 65535");
      }
      result.Delay = static_cast<std::uint16_t>(value.get<std::int64_t>());
    } else if (value.is_string()) {
      own.push_back({key, value.get<std::string>()});
    } else {
      Reject(where + "." + key + ": must be a string");
    }
  }
  if (fen == nullptr) Reject(where + ".fen: required");
  try {
    result.Look = FrameLook(look, own, programDirectory);
  } catch (const VelmoraError& error) {
    // The kind is kept and the place put in front, so a fault in the third frame's lastMove reads
    // "frames[2].lastMove: ...".
    throw VelmoraError(error.Kind(), where + "." + error.Message());
  }
  try {
    result.Position = CheckedPosition(fen->get<std::string>(), result.Look);
  } catch (const VelmoraError& error) {
    throw VelmoraError(error.Kind(), where + ".fen: " + error.Message());
  }
  return result;
}

std::uint16_t DelayOf(const std::string& name, const Json& value) {
  if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
      value.get<std::int64_t>() > UINT16_MAX) {
    Reject(name + ": must be a whole number of milliseconds from 0 to 65535");
  }
  return static_cast<std::uint16_t>(value.get<std::int64_t>());
}

// A PGN game's frames: every position from the start, each with the move
// that led there and the glow of a king in check.
struct PgnFrames {
  // Points into the parsed document, which must outlive this struct.
  const Json* Pgn = nullptr;
  std::size_t Game = 1;
  std::uint16_t Delay = DefaultFrameDelay;
  std::uint16_t LastDelay = DefaultLastFrameDelay;
};

// The frames of a played line, its errors named after the input.
std::vector<GameFrame> FramesOfLine(const PlayedLine& line, const std::string& name,
                                    std::uint16_t delay, std::uint16_t lastDelay,
                                    const BoardLook& look, const ServiceLimits& limits,
                                    const std::string& programDirectory) {
  // Checked before any frame is built, so that a long game costs no look or position work.
  if (line.Positions.size() > limits.MaxFrames) {
    throw VelmoraError(ErrorKind::Range, name + ": the game has " +
                                             std::to_string(line.Positions.size()) +
                                             " positions, at most " +
                                             std::to_string(limits.MaxFrames) + " frames a game");
  }
  std::vector<GameFrame> frames;
  // The bound is inclusive because the start position has a frame too: with Plies() at 4, ply runs
  // from 0 to 4 and gives five frames, of which only the last gets lastDelay.
  for (std::size_t ply = 0; ply <= line.Plies(); ++ply) {
    std::vector<QueryParameter> own{{"check", "auto"}};
    // Where no move precedes the position, the frame simply has no lastMove.
    if (const auto move = line.MoveBefore(ply)) own.push_back({"lastMove", Position::Uci(*move)});
    GameFrame frame;
    frame.Look = FrameLook(look, own, programDirectory);
    frame.Position = CheckedPosition(line.PositionAt(ply).Fen(), frame.Look);
    frame.Delay = ply == line.Plies() ? lastDelay : delay;
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<GameFrame> FramesOfPgn(const PgnFrames& given, const BoardLook& look,
                                   const ServiceLimits& limits,
                                   const std::string& programDirectory) {
  if (!given.Pgn->is_string()) Reject("pgn: must be a string");
  MoveInput input;
  input.Pgn = given.Pgn->get<std::string>();
  input.Game = given.Game;
  PlayedLine line;
  try {
    line = LineOf(input);
  } catch (const VelmoraError& error) {
    // Whatever kind LineOf raised, it becomes a conversion error here, unlike a frame's errors,
    // which keep theirs.
    throw VelmoraError(ErrorKind::Conversion, "pgn: " + error.Message());
  }
  return FramesOfLine(line, "pgn", given.Delay, given.LastDelay, look, limits, programDirectory);
}

std::uint32_t PlaysOf(const Json& loop) {
  if (!loop.is_number_integer() || loop.get<std::int64_t>() < 0 ||
      loop.get<std::int64_t>() > UINT16_MAX) {
    Reject("loop: must be a whole number of plays from 0 (for ever) to 65535");
  }
  return static_cast<std::uint32_t>(loop.get<std::int64_t>());
}

// The canonical text of the game's frames, the same whichever way they came.
std::string CanonicalGame(const GameRequest& request, OutputFormat format) {
  std::string frameText;
  for (std::size_t i = 0; i < request.Frames.size(); ++i) {
    const GameFrame& frame = request.Frames[i];
    if (i > 0) frameText += '|';
    frameText.append(FenText(frame.Position))
        .append(frame.Look.Key.substr(request.Look.Key.size()))
        .append(";")
        .append(std::to_string(frame.Delay));
  }
  return std::string(format == OutputFormat::Gif ? "game.gif?" : "game.png?") + request.Look.Key +
         "&" + CanonicalPair("frames", frameText) + "&" +
         CanonicalPair("loop", std::to_string(request.Plays));
}

}  // namespace

// Sorts the body's keys in one pass, then checks how they combine, and only then parses look and
// frames. The pointers kept for frames, loop and pgn refer into document, which lives until the
// function returns.
GameRequest ParseGameRequest(std::string_view body, const ServiceLimits& limits,
                             const std::string& programDirectory, OutputFormat format) {
  // With exceptions turned off, malformed text yields a discarded value, tested next, instead of a
  // throw.
  const Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded()) Reject("the body is not JSON");
  if (!document.is_object()) Reject("the body must be a JSON object with frames");
  std::vector<QueryParameter> options;
  const Json* frames = nullptr;
  const Json* loop = nullptr;
  PgnFrames pgn;
  for (const auto& [key, value] : document.items()) {
    if (key == "frames") {
      frames = &value;
    } else if (key == "loop") {
      loop = &value;
    } else if (key == "pgn") {
      pgn.Pgn = &value;
    } else if (key == "game") {
      if (!value.is_number_integer() || value.get<std::int64_t>() < 1) {
        Reject("game: must be a whole number from 1");
      }
      pgn.Game = value.get<std::size_t>();
    } else if (key == "delay") {
      pgn.Delay = DelayOf(key, value);
    } else if (key == "lastDelay") {
      pgn.LastDelay = DelayOf(key, value);
    } else if (key == "fen" || key == "compact" || key == "dpi" || key == "grey") {
      Reject(key + ": not an option of a game");
    } else {
      options.push_back({key, OptionText(key, value)});
    }
  }
  if (pgn.Pgn != nullptr && frames != nullptr) Reject("pgn: not a game's option beside frames");
  // Past this check, a missing pgn means that frames is a list with at least one entry, which the
  // loop below relies on.
  if (pgn.Pgn == nullptr && (frames == nullptr || !frames->is_array() || frames->empty())) {
    Reject("frames: required, a list of at least one {\"fen\": ..., \"delay\": ms}, or pgn");
  }
  if (frames != nullptr && frames->size() > limits.MaxFrames) {
    throw VelmoraError(ErrorKind::Range, "frames: " + std::to_string(frames->size()) +
                                             " given, at most " + std::to_string(limits.MaxFrames) +
                                             " a game");
  }
  GameRequest request;
  if (loop != nullptr) request.Plays = PlaysOf(*loop);
  request.Look = ParseLook(options, limits, programDirectory, format);
  if (pgn.Pgn != nullptr) {
    request.Frames = FramesOfPgn(pgn, request.Look, limits, programDirectory);
  } else {
    for (std::size_t i = 0; i < frames->size(); ++i) {
      request.Frames.push_back(FrameOf((*frames)[i], i, request.Look, programDirectory));
    }
  }
  // Comes last because it reads the look, the frames and the number of plays.
  request.Canonical = CanonicalGame(request, format);
  return request;
}

// Splits the query into the game's own parameters and the look's, then plays the moves from the
// given position. Faults surface in a fixed order: loop, look, fen, moves, the number of positions
// against the limit only after both delays.
GameRequest ParseGameQuery(const std::vector<QueryParameter>& parameters,
                           const ServiceLimits& limits, const std::string& programDirectory,
                           OutputFormat format) {
  std::vector<QueryParameter> look;
  // Only these two have defaults here; delay, lastDelay and loop stay absent unless given, which
  // is how count tells that they were left out.
  std::map<std::string, std::string> own{{"fen", "startpos"}, {"moves", ""}};
  std::set<std::string> given;
  for (const QueryParameter& parameter : parameters) {
    const bool game = own.contains(parameter.Name) || parameter.Name == "delay" ||
                      parameter.Name == "lastDelay" || parameter.Name == "loop";
    if (!game) {
      look.push_back(parameter);
      continue;
    }
    // Repeats are tracked in a separate set because own already holds fen and moves before
    // anything is read. Repeated look parameters are passed on for ParseLook to judge.
    if (!given.insert(parameter.Name).second) Reject(parameter.Name + ": given more than once");
    own[parameter.Name] = parameter.Value.value_or("");
  }
  // Turns a parameter's text into JSON so that PlaysOf and DelayOf apply the same checks as for a
  // body. "500" becomes the number 500; "5s", an empty value or a number too large for 64 bits
  // stays a string, which those functions refuse.
  const auto count = [&](const std::string& name) -> std::optional<Json> {
    const auto found = own.find(name);
    if (found == own.end()) return std::nullopt;
    std::int64_t value = -1;
    const std::string& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? Json(value) : Json(text);
  };
  GameRequest request;
  if (const auto loop = count("loop")) request.Plays = PlaysOf(*loop);
  const auto delay = count("delay");
  const auto lastDelay = count("lastDelay");
  request.Look = ParseLook(look, limits, programDirectory, format);
  std::optional<Position> start;
  try {
    start = Position::FromText(own["fen"]);
  } catch (const VelmoraError& error) {
    Reject("fen: " + error.Message());
  }
  PlayedLine line;
  try {
    line = PlayMoves(*start, own["moves"]);
  } catch (const VelmoraError& error) {
    Reject("moves: " + error.Message());
  }
  request.Frames =
      FramesOfLine(line, "moves", delay ? DelayOf("delay", *delay) : DefaultFrameDelay,
                   lastDelay ? DelayOf("lastDelay", *lastDelay) : DefaultLastFrameDelay,
                   request.Look, limits, programDirectory);
  request.Canonical = CanonicalGame(request, format);
  return request;
}

}  // namespace velmora
