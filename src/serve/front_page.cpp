/*
 * Builds the front page's HTML from the option table. PageOptions turns the table's rows into
 * PageOption values under the service's limits, PageTable writes those as JSON beside the
 * position's fields, and PageHtml puts that JSON, escaped, in place of a marker in the template.
 */
#include "serve/front_page.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "velmora/option_table.h"
#include "velmora/shipped_fonts.h"

namespace velmora {

extern const std::string_view PageHtmlTemplate;

namespace {

constexpr char TablePlace[] = "@TABLE@";
constexpr char StartPosition[] = "startpos";

// Splits at a comma and a blank: in "a, b" the first word ends at 1 and the next starts at 3.
// After the last word start passes the end of the list, which ends the loop; an empty list gives
// no words.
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

PageOption PageOptionOf(const LookOption& row, const ServiceLimits& limits) {
  PageOption option;
  option.Name = row.Query;
  option.Kind = OptionKindName(row.Kind);
  option.Choices = Words(std::string(row.Choices));
  option.Default = row.Default;
  option.Help = row.Help;
  if (row.Kind == OptionKind::Switch) {
    option.On = row.QueryOn;
    option.Off = row.QueryOff;
    // The table keeps a switch's default as "1" or something else, but the page needs the word the
    // query uses, so it is translated here.
    option.Default = row.Default == "1" ? option.On : option.Off;
  }
  if (row.Field == "Font") {
    // The service opens no path: its fonts are a choice.
    option.Kind = OptionKindName(OptionKind::Choice);
    option.Choices = FontNames();
    option.Help = "The shipped font of the pieces; without it, tolvendi-small below 24 px a square";
  }
  if (row.Field == "Size") {
    const std::int32_t largest = limits.Picture.MaxSquareSize;
    option.Min = 1;
    option.Max = largest;
    // Held to the service's limit, so that the default shown never exceeds the Max given with it.
    option.Default = std::to_string(std::min(DefaultSquareSize, largest));
  }
  return option;
}

}  // namespace

std::vector<PageOption> PageOptions(const ServiceLimits& limits) {
  std::vector<PageOption> options;
  for (const LookOption& row : LookOptions()) {
    // A row without a query name cannot be set through the URL, so the page gets no control for
    // it.
    if (!row.Query.empty()) options.push_back(PageOptionOf(row, limits));
  }
  return options;
}

std::string PageTable(const std::vector<PageOption>& options) {
  nlohmann::json table;
  table["picture"] = "board.png";
  table["start"] = {{"label", "start position"}, {"text", StartPosition}};
  table["position"] = nlohmann::json::array(
      {{{"name", "fen"},
        {"required", true},
        {"default", StartPosition},
        {"help", "a whole FEN, its placement, or startpos"}},
       {{"name", "moves"},
        {"default", ""},
        {"help", "moves played from it, SAN or UCI, apart by spaces or commas: e4 e5 Nf3"}}});
  nlohmann::json rows = nlohmann::json::array();
  for (const PageOption& option : options) {
    nlohmann::json row = {{"name", option.Name},
                          {"kind", option.Kind},
                          {"default", option.Default},
                          {"help", option.Help}};
    // Choices and bounds are written only where the option has them, so a reader of the table must
    // expect these keys to be absent.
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
  // The template must contain the marker: were it absent, find would give npos and replace would
  // throw std::out_of_range. Only its first occurrence is replaced.
  html.replace(html.find(TablePlace), std::string_view(TablePlace).size(), table);
  return html;
}

}  // namespace velmora
