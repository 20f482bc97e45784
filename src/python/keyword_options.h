// The keyword arguments of the Python module, as its Python layer hands them
// over (each a flag, a number, or the text the command line takes for the
// same option), mapped onto a render request through the command's parsers,
// with the command's messages. Pure; raises KeywordError only.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

#include "velmora/render_command.h"

namespace velmora {

using KeywordValue = std::variant<bool, std::int64_t, std::string>;
// By the keyword's Python name; a keyword not given is absent.
using Keywords = std::map<std::string, KeywordValue>;

// A keyword whose value is of the wrong type (TypeError in Python) or out of
// what the option takes (ValueError).
struct KeywordError : std::runtime_error {
  enum class Problem { Type, Value };
  KeywordError(Problem problem, const std::string& keyword, const std::string& message)
      : std::runtime_error(keyword + ": " + message), What(problem) {}
  Problem What;
};

// The request of the keywords; its Fen and Output are left empty. fontDirectory,
// ending in "/", holds the shipped fonts (fonts/<name>/...). An unknown keyword
// is a type error, as Python reports one.
RenderRequest RequestOfKeywords(const Keywords& keywords, const std::string& fontDirectory);

}  // namespace velmora
