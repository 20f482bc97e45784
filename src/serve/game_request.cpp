#include "serve/game_request.h"

#include <nlohmann/json.hpp>

#include "velmora/error.h"

namespace velmora {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Reject(const std::string& why) { throw VelmoraError(ErrorKind::Conversion, why); }

// A look option's value as the query would write it.
std::string OptionText(const std::string& name, const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_number_integer()) return value.dump();
  Reject(name + ": must be a string, a whole number, true or false");
}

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
    throw VelmoraError(error.Kind(), where + "." + error.Message());
  }
  try {
    result.Position = CheckedPosition(fen->get<std::string>(), result.Look);
  } catch (const VelmoraError& error) {
    throw VelmoraError(error.Kind(), where + ".fen: " + error.Message());
  }
  return result;
}

}  // namespace

GameRequest ParseGameRequest(std::string_view body, const ServiceLimits& limits,
                             const std::string& programDirectory) {
  const Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded()) Reject("the body is not JSON");
  if (!document.is_object()) Reject("the body must be a JSON object with frames");
  std::vector<QueryParameter> options;
  const Json* frames = nullptr;
  for (const auto& [key, value] : document.items()) {
    if (key == "frames") {
      frames = &value;
    } else if (key == "fen" || key == "compact" || key == "dpi" || key == "grey") {
      Reject(key + ": not an option of a game");
    } else {
      options.push_back({key, OptionText(key, value)});
    }
  }
  if (frames == nullptr || !frames->is_array() || frames->empty()) {
    Reject("frames: required, a list of at least one {\"fen\": ..., \"delay\": ms}");
  }
  if (frames->size() > limits.MaxFrames) {
    throw VelmoraError(ErrorKind::Range, "frames: " + std::to_string(frames->size()) +
                                             " given, at most " + std::to_string(limits.MaxFrames) +
                                             " a game");
  }
  GameRequest request;
  request.Look = ParseLook(options, limits, programDirectory);
  std::string frameText;
  for (std::size_t i = 0; i < frames->size(); ++i) {
    request.Frames.push_back(FrameOf((*frames)[i], i, request.Look, programDirectory));
    const GameFrame& frame = request.Frames.back();
    if (i > 0) frameText += '|';
    frameText.append(FenText(frame.Position))
        .append(frame.Look.Key.substr(request.Look.Key.size()))
        .append(";")
        .append(std::to_string(frame.Delay));
  }
  request.Canonical = "game.png?" + request.Look.Key + "&" + CanonicalPair("frames", frameText);
  return request;
}

}  // namespace velmora
