#include "python/keyword_options.h"

#include <set>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "diagram/velmora.h"
#include "settings/settings.h"
#include "velmora/board_text.h"
#include "velmora/font_lookup.h"

namespace velmora {

namespace {

constexpr char ColourForms[] = "#RRGGBB, RRGGBB, $RRGGBB or 0xRRGGBB";
constexpr char DefaultMarkColour[] = "#FFD70080";
constexpr char DefaultArrowColour[] = "#1E8C3CB0";
constexpr char NoBackground[] = "none";

using Problem = KeywordError::Problem;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

const char* TypeName(const KeywordValue& value) {
  constexpr const char* Names[] = {"bool", "int", "str"};
  return Names[value.index()];
}

// The keywords by name, each read once; a keyword never read was not known.
class KeywordReader {
 public:
  explicit KeywordReader(const Keywords& keywords) : keywords_(keywords) {}

  template <typename Value>
  const Value* Get(const std::string& name, const char* expected) {
    read_.insert(name);
    const auto found = keywords_.find(name);
    if (found == keywords_.end()) return nullptr;
    const Value* value = std::get_if<Value>(&found->second);
    if (value == nullptr) {
      throw KeywordError(Problem::Type, name,
                         std::string("expected ") + expected + ", not " + TypeName(found->second));
    }
    return value;
  }

  bool Flag(const std::string& name, bool otherwise) {
    const bool* value = Get<bool>(name, "True or False");
    return value != nullptr ? *value : otherwise;
  }

  const std::string* Text(const std::string& name) { return Get<std::string>(name, "a str"); }

  void CheckAllRead() const {
    for (const auto& [name, value] : keywords_) {
      if (!read_.contains(name)) {
        throw KeywordError(Problem::Type, name, "an unexpected keyword argument");
      }
    }
  }

 private:
  const Keywords& keywords_;
  std::set<std::string> read_;
};

agg::rgba8 Colour(const std::string& name, const std::string& text, bool withAlpha) {
  if (const auto colour = ParseColour(text, withAlpha)) return *colour;
  throw KeywordError(Problem::Value, name,
                     Quoted(text) + " is not a colour: " + ColourForms +
                         (withAlpha ? ", or #RRGGBBAA" : ""));
}

agg::rgba8 ColourOr(KeywordReader& reader, const std::string& name, agg::rgba8 otherwise,
                    bool withAlpha) {
  const std::string* text = reader.Text(name);
  return text != nullptr ? Colour(name, *text, withAlpha) : otherwise;
}

// A comma list of texts, each parsed by parse.
template <typename Parse>
auto Items(const std::string& name, const std::string& list, Parse parse, const char* what) {
  std::vector<typename decltype(parse(std::string_view()))::value_type> items;
  const std::string_view texts = list;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view text = texts.substr(start, comma - start);
    const auto item = parse(text);
    if (!item) throw KeywordError(Problem::Value, name, Quoted(text) + " is not " + what);
    items.push_back(*item);
    start = comma + 1;
  }
  return items;
}

std::int32_t SquareSize(KeywordReader& reader) {
  const std::int64_t* size = reader.Get<std::int64_t>("size", "an int");
  if (size == nullptr) return DefaultSize;
  if (*size < MinSquareSize || *size > MaxSquareSize) {
    throw KeywordError(Problem::Value, "size",
                       std::to_string(*size) + " is not in the range " +
                           std::to_string(MinSquareSize) + " to " + std::to_string(MaxSquareSize));
  }
  return static_cast<std::int32_t>(*size);
}

}  // namespace

RenderRequest RequestOfKeywords(const Keywords& keywords, const std::string& fontDirectory) {
  KeywordReader reader(keywords);
  RenderRequest request;
  BoardStyle& style = request.Style;
  const std::string* font = reader.Text("font");
  style.FontPath = FontFileFor(font != nullptr ? *font : DefaultFontName, fontDirectory);
  style.SquareSize = SquareSize(reader);
  style.Ink = ColourOr(reader, "ink", ColorToRgba8(DefaultText), false);
  const std::string* background = reader.Text("background");
  if (background == nullptr) {
    style.Background = ColorToRgba8(DefaultBackground);
  } else if (*background != NoBackground) {
    style.Background = Colour("background", *background, false);
  }
  style.Layout = {reader.Flag("flip", false), reader.Flag("coordinates", true),
                  reader.Flag("frame", true)};
  if (const std::string* marks = reader.Text("marks")) {
    style.Marks = Items("marks", *marks, ParseSquare, "a square such as e4");
  }
  style.MarkColor = ColourOr(reader, "mark_color", *ParseColour(DefaultMarkColour, true), true);
  if (const std::string* arrows = reader.Text("arrows")) {
    style.Arrows = Items("arrows", *arrows, ParseMove, "a move between two squares such as e2e4");
  }
  style.ArrowColor = ColourOr(reader, "arrow_color", *ParseColour(DefaultArrowColour, true), true);
  request.SideToMove = reader.Flag("side_to_move", false);
  if (request.SideToMove && !style.Layout.Frame) {
    throw KeywordError(Problem::Value, "side_to_move", "needs the frame (frame=True)");
  }
  request.Compact = reader.Flag("compact", false);
  request.Lenient = reader.Flag("lenient", false);
  reader.CheckAllRead();
  return request;
}

}  // namespace velmora
