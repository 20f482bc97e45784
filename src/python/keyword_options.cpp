#include "python/keyword_options.h"

#include <optional>
#include <set>
#include <string_view>

#include "velmora/color.h"
#include "velmora/error.h"
#include "velmora/square.h"

namespace velmora {

namespace {

using Problem = KeywordError::Problem;

const char* TypeName(const KeywordValue& value) {
  constexpr const char* Names[] = {"bool", "int", "str"};
  return Names[value.index()];
}

// The keywords by name, each read once; a keyword never read is not known.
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

  // Sets target to the flag's value when it is given.
  void Flag(const std::string& name, bool& target) {
    if (const bool* value = Get<bool>(name, "True or False")) target = *value;
  }

  // What parse makes of the text, when it is given; the library's errors
  // get the keyword's name.
  template <typename Parse>
  auto Parsed(const std::string& name, Parse parse)
      -> std::optional<decltype(parse(std::string_view()))> {
    const std::string* text = Get<std::string>(name, "a str");
    if (text == nullptr) return std::nullopt;
    try {
      return parse(*text);
    } catch (const VelmoraError& error) {
      throw KeywordError(Problem::Value, name, error.Message());
    }
  }

  void CheckAllRead() const {
    for (const auto& [name, value] : keywords_) {
      if (!read_.contains(name)) {
        throw KeywordError(Problem::Type, name, "not an option of this build");
      }
    }
  }

 private:
  const Keywords& keywords_;
  std::set<std::string> read_;
};

// The square size as the command line reads it, so its messages are the same.
void SquareSize(KeywordReader& reader, DiagramOptions& options, const Limits& limits) {
  const std::int64_t* size = reader.Get<std::int64_t>("size", "an int");
  if (size == nullptr) return;
  try {
    options.SquareSize = ParseSquareSize(std::to_string(*size), limits);
  } catch (const VelmoraError& error) {
    throw KeywordError(Problem::Value, "size", error.Message());
  }
}

// Which keyword CheckOptions refuses, the size being checked already.
const char* KeywordAtFault(const DiagramOptions& options, const Limits& limits) {
  if (options.Marks.size() > limits.MaxMarks) return "marks";
  if (options.Arrows.size() > limits.MaxArrows) return "arrows";
  return "side_to_move";
}

}  // namespace

ModuleRequest RequestOfKeywords(const Keywords& keywords, const Limits& limits) {
  KeywordReader reader(keywords);
  ModuleRequest request;
  DiagramOptions& options = request.Options;
  if (const std::string* font = reader.Get<std::string>("font", "a str")) options.Font = *font;
  SquareSize(reader, options, limits);
  if (const auto ink = reader.Parsed("ink", ParseColor)) options.Ink = *ink;
  if (const auto background = reader.Parsed("background", ParseBackground)) {
    options.Background = *background;
  }
  reader.Flag("flip", options.Flip);
  reader.Flag("coordinates", options.Coordinates);
  reader.Flag("frame", options.Frame);
  if (auto marks = reader.Parsed("marks", ParseMarks)) options.Marks = std::move(*marks);
  if (const auto colour = reader.Parsed("mark_color", ParseColor)) options.MarkColor = *colour;
  if (auto arrows = reader.Parsed("arrows", ParseArrows)) options.Arrows = std::move(*arrows);
  if (const auto colour = reader.Parsed("arrow_color", ParseColor)) options.ArrowColor = *colour;
  reader.Flag("side_to_move", options.SideToMove);
  // Indexed colour unless RGBA is asked for, or compact=False.
  bool compact = true;
  reader.Flag("compact", compact);
  bool rgba = false;
  reader.Flag("rgba", rgba);
  options.Format = compact && !rgba ? PngFormat::Indexed : PngFormat::Rgba;
  reader.Flag("lenient", request.Lenient);
  reader.CheckAllRead();
  try {
    CheckOptions(options, limits);
  } catch (const VelmoraError& error) {
    throw KeywordError(Problem::Value, KeywordAtFault(options, limits), error.Message());
  }
  return request;
}

}  // namespace velmora
