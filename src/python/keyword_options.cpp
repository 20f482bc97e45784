/*
 * Turns typed keyword values into a resolved request by way of the option table. RequestOfKeywords
 * refuses unknown names, then walks the table, has ValueText write each given value as text and
 * applies it to the request. Resolving comes last, on the filled request.
 */
#include "python/keyword_options.h"

#include <utility>

#include "font/font_search.h"
#include "velmora/error.h"
#include "velmora/option_table.h"

namespace velmora {

namespace {

using Problem = KeywordError::Problem;

const char* TypeName(const KeywordValue& value) {
  // In the order of KeywordValue's alternatives, as index() picks the name; a type added there
  // needs its name at the same place.
  constexpr const char* Names[] = {"bool", "int", "str"};
  return Names[value.index()];
}

// The value in the form the table takes, of the type the row's kind wants.
std::string ValueText(const LookOption& option, const std::string& keyword,
                      const KeywordValue& value) {
  const auto wrong = [&](const char* expected) {
    return KeywordError(Problem::Type, keyword,
                        std::string("expected ") + expected + ", not " + TypeName(value));
  };
  switch (option.Kind) {
    case OptionKind::Switch: {
      // False for the off keyword turns the row on: both sides of the comparison below are then
      // false, which gives "1".
      const bool* on = std::get_if<bool>(&value);
      if (on == nullptr) throw wrong("True or False");
      // The off keyword (rgba) turns the row off when True.
      return *on == (keyword == option.Keyword) ? "1" : "0";
    }
    case OptionKind::Number: {
      const std::int64_t* number = std::get_if<std::int64_t>(&value);
      if (number == nullptr) throw wrong("an int");
      return std::to_string(*number);
    }
    default: {
      const std::string* text = std::get_if<std::string>(&value);
      if (text == nullptr) throw wrong("a str");
      return *text;
    }
  }
}

}  // namespace

std::string KeywordOf(std::string_view field) {
  const LookOption* option = OptionOfField(field);
  // The field has to be one the table holds, as the row found is used directly.
  return std::string(option->Keyword.empty() ? option->OffKeyword : option->Keyword);
}

ResolvedRequest RequestOfKeywords(const Keywords& keywords, const std::string& fontDirectory,
                                  const Limits& limits) {
  // The loop over the table looks up only names it knows, so without this check an unknown keyword
  // would be passed over in silence.
  for (const auto& [keyword, value] : keywords) {
    if (OptionOfKeyword(keyword) == nullptr) {
      throw KeywordError(Problem::Type, keyword, "not an option of this build");
    }
  }
  DiagramRequest request;
  // In the table's order, a switch's off keyword after its on one.
  for (const LookOption& option : LookOptions()) {
    for (const std::string_view name : {option.Keyword, option.OffKeyword}) {
      const auto given = keywords.find(std::string(name));
      // A row may lack one of its two names, and the empty one must not match a keyword.
      if (name.empty() || given == keywords.end()) continue;
      const std::string text = ValueText(option, given->first, given->second);
      try {
        ApplyOption(option, request, text, limits);
      } catch (const VelmoraError& error) {
        throw KeywordError(Problem::Value, given->first, error.Message());
      }
    }
  }
  try {
    return ResolveWithInstalledFonts(std::move(request), fontDirectory, limits);
  } catch (const OptionError& error) {
    throw KeywordError(Problem::Value, KeywordOf(error.Field()), error.Message());
  }
}

}  // namespace velmora
