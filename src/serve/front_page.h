// The service's front page (GET /): an editor that shows a diagram and
// writes its URL. The page's HTML carries the service's option table as
// JSON, from which its script (GET /page.js) makes a control for every look
// parameter; its style sheet is GET /page.css. Nothing is fetched from
// elsewhere, so the page works offline and under PagePolicy, the
// Content-Security-Policy the service sends with it. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serve/board_query.h"

namespace velmora {

// No inline script or style, and no address but the service's own.
inline constexpr char PagePolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// One look parameter as the page shows it.
struct PageOption {
  std::string Name;                  // the query parameter
  std::string Kind;                  // "switch", "choice", "colour", "number" or "text"
  std::vector<std::string> Choices;  // a choice's words, or the words a colour also takes
  std::string Default;               // as the query writes it; empty: none
  std::string Help;
  std::optional<std::int32_t> Min;  // a number's bounds
  std::optional<std::int32_t> Max;
  std::string On = "1";  // a switch's words in the query
  std::string Off = "0";
};

// The option table's rows that the board query has, in the table's order,
// with the defaults of this service's limits; the fonts are the shipped ones.
std::vector<PageOption> PageOptions(const ServiceLimits& limits);

// The table as the page's script reads it: the position's fields, the
// start position, the picture's path and the options.
std::string PageTable(const std::vector<PageOption>& options);

// The page's HTML with the table in it, escaped so that no text of the table
// can end its script element.
std::string PageHtml(const std::vector<PageOption>& options);

extern const std::string_view PageScript;
extern const std::string_view PageStyle;

}  // namespace velmora
