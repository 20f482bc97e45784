// The keyword arguments of the Python module, as its Python layer hands them
// over (a switch's bool, a number's int, or the text the command line takes
// for the same option), mapped through the option table's keywords onto a
// DiagramRequest and resolved, so that the messages are the library's with
// the keyword's name in front. Pure; raises KeywordError only.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

#include "velmora/options.h"
#include "velmora/request.h"

namespace velmora {

using KeywordValue = std::variant<bool, std::int64_t, std::string>;
// By the keyword's Python name; a keyword not given is absent.
using Keywords = std::map<std::string, KeywordValue>;

// A keyword whose value is of the wrong type (TypeError in Python) or not
// one the option takes (ValueError): "<keyword>: <message>".
struct KeywordError : std::runtime_error {
  enum class Problem { Type, Value };
  KeywordError(Problem problem, const std::string& keyword, const std::string& message)
      : std::runtime_error(keyword + ": " + message), What(problem) {}
  Problem What;
};

// The resolved request of the keywords, checked against limits, its fonts
// found in fontDirectory (ending in "/"), where the shipped ones are. A
// keyword the table does not hold is a type error, as Python reports one.
ResolvedRequest RequestOfKeywords(const Keywords& keywords, const std::string& fontDirectory,
                                  const Limits& limits = {});

// The keyword's name of a row of the table (its on keyword, else its off one).
std::string KeywordOf(std::string_view field);

}  // namespace velmora
