// What a client asks the service to draw: the parameters of GET /board.png
// (or .svg, .pdf, or of a game's JSON body) mapped through the option
// table's query names onto a DiagramRequest, resolved against the service's
// limits, with the canonical text of the request, which names the picture
// whatever the order, spelling or defaults of the parameters (colours with
// or without '#', in any letter case, a default given or left out). Only
// the shipped fonts may be named. Pure; a parameter that is unknown, given
// twice or not what it must be raises a VelmoraError (conversion or range
// kind) whose message names it, for the service to answer 400 with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmora/fen.h"
#include "velmora/options.h"
#include "velmora/request.h"

namespace velmora {

// What one request may ask for at most.
struct ServiceLimits {
  Limits Picture = {128, 64, 64};  // square size, marks, arrows
  std::size_t MaxFrames = 64;
  // The piece sets a request may name (pieces=), by PieceSetKey, and their
  // fonts' files.
  std::map<std::string, std::string> PieceSets;
};

// A piece set's name as the service looks it up: in lower case.
std::string PieceSetKey(std::string_view name);

struct QueryParameter {
  std::string Name;
  std::optional<std::string> Value;  // nothing for "name" without "="
};

// Everything a picture shows but the position.
struct BoardLook {
  DiagramRequest Request;    // as the parameters give it
  ResolvedRequest Resolved;  // its Font the shipped font's file
  std::string Key;           // the canonical text of the look alone
};

struct BoardRequest {
  Fen Position;
  BoardLook Look;
  std::string Canonical;  // "board.png?" (or .svg, .pdf) and the normalised look and position
};

// The look of the parameters other than the position in the format; every
// name must be a look parameter. programDirectory (ending in "/") is where
// the shipped fonts are.
BoardLook ParseLook(const std::vector<QueryParameter>& parameters, const ServiceLimits& limits,
                    const std::string& programDirectory, OutputFormat format = OutputFormat::Png);

// The look with a game frame's own parameters (lastMove, check) applied over
// it, its Key followed by their normalised texts. Raises what ParseLook
// raises, and for any other name.
BoardLook FrameLook(const BoardLook& look, const std::vector<QueryParameter>& parameters,
                    const std::string& programDirectory);

// The whole query of /board.png (or .svg, .pdf): fen required, the rest as
// ParseLook takes it. An invalid FEN raises its three-line report ("invalid
// FEN: ...", the FEN, a caret under the byte at fault).
BoardRequest ParseBoardQuery(const std::vector<QueryParameter>& parameters,
                             const ServiceLimits& limits, const std::string& programDirectory,
                             OutputFormat format = OutputFormat::Png);

// The position of a FEN checked as the command checks it (blanks around it
// left out), which must give its side to move when the look shows it.
// Raises the three-line report of FenProblemReport, or "sideToMove: <the
// problem>".
Fen CheckedPosition(const std::string& fen, const BoardLook& look);

// The position's fields joined by single blanks.
std::string FenText(const Fen& position);

// "name=value" with '%', '&' and '=' in the value percent-escaped.
std::string CanonicalPair(const std::string& name, const std::string& value);

}  // namespace velmora
