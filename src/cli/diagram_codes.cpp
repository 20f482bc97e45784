/*
 * Builds one flat list of glyph codes, each paired with the words that describe it. DiagramCodes
 * appends group after group to a single vector, and AddPieces adds the twelve entries of one
 * side's pieces to that same vector. The order of the appends is the order a caller sees.
 */
#include "cli/diagram_codes.h"

#include <cctype>
#include <string_view>

#include "font/glyph_codes.h"

namespace velmora {

namespace {

constexpr const char* PieceNames[] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
constexpr std::string_view Files = "abcdefgh";
constexpr int BoardSide = 8;

// letters runs parallel to PieceNames, so it may hold at most six letters, in that order. Each
// yields two entries: index 1 with side "white" gives "white knight on a light square" from the
// letter itself, then the dark-square entry from its upper-case form.
void AddPieces(std::vector<DiagramCode>& codes, std::string_view letters, const char* side) {
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const std::string piece = std::string(side) + " " + PieceNames[i];
    const auto light = static_cast<std::uint8_t>(letters[i]);
    codes.push_back({light, piece + " on a light square"});
    codes.push_back({static_cast<std::uint8_t>(std::toupper(light)), piece + " on a dark square"});
  }
}

}  // namespace

std::vector<DiagramCode> DiagramCodes() {
  std::vector<DiagramCode> codes = {{LightSquareGlyph, "empty light square"},
                                    {DarkSquareGlyph, "empty dark square"}};
  AddPieces(codes, WhitePieceCodes, "white");
  AddPieces(codes, BlackPieceCodes, "black");
  codes.insert(codes.end(), {{FrameTopLeft, "frame, top left corner"},
                             {FrameTop, "frame, top edge"},
                             {FrameTopRight, "frame, top right corner"},
                             {FrameRight, "frame, right edge"},
                             {FrameBottomLeft, "frame, bottom left corner"},
                             {FrameBottomRight, "frame, bottom right corner"}});
  // The eight rank labels must be consecutive codes: i = 0 is rank 1 and i = 7 is rank 8. The file
  // labels below follow the same rule, from a to h.
  for (int i = 0; i < BoardSide; ++i) {
    codes.push_back({static_cast<std::uint8_t>(FirstRankLabel + i),
                     "frame, left edge beside rank " + std::to_string(i + 1)});
  }
  for (int i = 0; i < BoardSide; ++i) {
    codes.push_back({static_cast<std::uint8_t>(FirstFileLabel + i),
                     std::string("frame, bottom edge below file ") + Files[i]});
  }
  codes.push_back({FrameLeft, "frame, left edge without a rank", false});
  codes.push_back({FrameBottom, "frame, bottom edge without a file", false});
  return codes;
}

}  // namespace velmora
