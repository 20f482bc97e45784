// What a client asks the service to draw: the parameters of GET /board.png
// (or of a game's JSON body) checked against the service's limits and
// resolved into a board style, with the canonical text of the request, which
// names the picture whatever the order, spelling or defaults of the
// parameters (colours with or without '#', in any letter case, a default
// given or left out). Pure; a parameter that is unknown, given twice or not
// what it must be raises a VelmoraError (conversion or range kind) whose
// message names it, for the service to answer 400 with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmora/fen.h"
#include "velmora/options.h"

namespace velmora {

// What one request may ask for at most.
struct ServiceLimits {
  Limits Picture = {128, 64, 64};  // square size, marks, arrows
  std::size_t MaxFrames = 64;
};

struct QueryParameter {
  std::string Name;
  std::optional<std::string> Value;  // nothing for "name" without "="
};

// Everything a picture shows but the position.
struct BoardLook {
  DiagramOptions Options;  // Font the shipped font's file; checked against the limits
  std::string Key;         // the canonical text of the look alone
};

struct BoardRequest {
  Fen Position;
  BoardLook Look;
  std::string Canonical;  // "board.png?" and the sorted, normalised parameters
};

// The look of the parameters other than the position; every name must be a
// look parameter. programDirectory (ending in "/") is where the shipped fonts
// are. canonical receives each parameter's normalised text by name.
BoardLook ParseLook(const std::vector<QueryParameter>& parameters, const ServiceLimits& limits,
                    const std::string& programDirectory,
                    std::map<std::string, std::string>& canonical);

// The look with a game frame's own parameters (lastMove, check) applied over
// it, its Key followed by their normalised texts. Raises what ParseLook
// raises, and for any other name.
BoardLook FrameLook(const BoardLook& look, const std::vector<QueryParameter>& parameters,
                    const std::string& programDirectory);

// The whole query of /board.png: fen required, the rest as ParseLook takes it.
// An invalid FEN raises its three-line report ("invalid FEN: ...", the FEN,
// a caret under the byte at fault).
BoardRequest ParseBoardQuery(const std::vector<QueryParameter>& parameters,
                             const ServiceLimits& limits, const std::string& programDirectory);

// The position of a FEN checked as the command checks it (blanks around it
// left out), which must give its side to move when the look shows it.
// Raises the three-line report of FenProblemReport, or "sideToMove: <the
// problem>".
Fen CheckedPosition(const std::string& fen, const BoardLook& look);

// The position's fields joined by single blanks.
std::string FenText(const Fen& position);

// "name=value&..." of the map, in its (sorted) order, with '%', '&' and '='
// in values percent-escaped.
std::string CanonicalText(const std::map<std::string, std::string>& canonical);

}  // namespace velmora
