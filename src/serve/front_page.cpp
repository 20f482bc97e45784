#include "serve/front_page.h"

#include <map>
#include <nlohmann/json.hpp>

#include "velmora/shipped_fonts.h"
#include "velmora/theme.h"

namespace velmora {

extern const std::string_view PageHtmlTemplate;

namespace {

constexpr char TablePlace[] = "@TABLE@";
constexpr char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::vector<std::string> Words(const std::string& list) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = std::min(list.find(", ", start), list.size());
    words.push_back(list.substr(start, end - start));
    start = end + 2;
  }
  return words;
}

std::vector<std::string> FontNames() {
  std::vector<std::string> names;
  for (const ShippedFont& font : ShippedFonts) names.emplace_back(font.Name);
  return names;
}

// The board query's parameters described for the page, until the library
// holds one table of every option.
std::vector<PageOption> QueryParameters(std::int32_t maxSize) {
  return {
      {"size", "number", {}, "", "pixels per square", 1, maxSize},
      {"orientation", "switch", {}, "", "black at the bottom", {}, {}, "black", "white"},
      {"theme",
       "choice",
       Words(ThemeNames()),
       "",
       "a named look; colours given beside it win",
       {},
       {}},
      {"font", "choice", FontNames(), "", "the shipped font the pieces are drawn in", {}, {}},
      {"coordinates", "switch", {}, "", "files and ranks around the board", {}, {}},
      {"frame", "switch", {}, "", "the frame around the board", {}, {}},
      {"ink", "colour", {}, "", "the colour of every glyph", {}, {}},
      {"background",
       "colour",
       {"none"},
       "",
       "around and under the board; none: transparent",
       {},
       {}},
      {"light", "colour", {}, "", "solid light squares", {}, {}},
      {"dark", "colour", {}, "", "solid dark squares", {}, {}},
      {"pieceFill", "colour", {"auto", "none"}, "", "the inside of the white pieces", {}, {}},
      {"squares",
       "text",
       {},
       "",
       "marked squares, each after a colour letter G, R, B or Y or not: e4,Rd5",
       {},
       {}},
      {"arrows",
       "text",
       {},
       "",
       "arrows, and circles where one square is given: Ge2e4,Rf7",
       {},
       {}},
      {"lastMove", "text", {}, "", "the last move's squares highlighted: e2e4", {}, {}},
      {"check", "text", {}, "", "a red glow beneath the king on that square, or auto", {}, {}},
      {"caption", "text", {}, "", "a line under the board; auto says whose move it is", {}, {}},
      {"sideToMove", "switch", {}, "", "the side-to-move mark", {}, {}},
      {"compact", "switch", {}, "", "an indexed-colour PNG where the picture allows it", {}, {}},
  };
}

}  // namespace

std::vector<PageOption> PageOptions(const ServiceLimits& limits,
                                    const std::string& programDirectory) {
  // The defaults are the parser's own: what it writes for a query of no look
  // parameters.
  std::map<std::string, std::string> defaults;
  ParseLook({}, limits, programDirectory, defaults);
  std::vector<PageOption> options = QueryParameters(limits.Picture.MaxSquareSize);
  for (PageOption& option : options) option.Default = defaults.at(option.Name);
  return options;
}

std::string PageTable(const std::vector<PageOption>& options) {
  nlohmann::json table;
  table["picture"] = "board.png";
  table["start"] = {{"label", "start position"}, {"text", StartFen}};
  table["position"] = nlohmann::json::array({{{"name", "fen"},
                                              {"required", true},
                                              {"default", StartFen},
                                              {"help", "a whole FEN or its placement"}}});
  nlohmann::json rows = nlohmann::json::array();
  for (const PageOption& option : options) {
    nlohmann::json row = {{"name", option.Name},
                          {"kind", option.Kind},
                          {"default", option.Default},
                          {"help", option.Help}};
    if (!option.Choices.empty()) row["choices"] = option.Choices;
    if (option.Min) row["min"] = *option.Min;
    if (option.Max) row["max"] = *option.Max;
    if (option.Kind == "switch") {
      row["on"] = option.On;
      row["off"] = option.Off;
    }
    rows.push_back(std::move(row));
  }
  table["options"] = std::move(rows);
  return table.dump();
}

std::string PageHtml(const std::vector<PageOption>& options) {
  // '<' only ever stands in the table's strings, where \u003c means the same.
  std::string table;
  for (const char c : PageTable(options)) {
    if (c == '<') {
      table += "\\u003c";
    } else {
      table += c;
    }
  }
  std::string html(PageHtmlTemplate);
  html.replace(html.find(TablePlace), std::string_view(TablePlace).size(), table);
  return html;
}

}  // namespace velmora
