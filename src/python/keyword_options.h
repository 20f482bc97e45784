// The keyword arguments of the Python module, as its Python layer hands them
// over (each a flag, a number, or the text the command line takes for the
// same option), mapped onto the library's DiagramOptions through its parsers,
// so that the messages are the command's with the keyword's name in front.
// Pure; raises KeywordError only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "vector/vector_picture.h"
#include "velmora/options.h"

namespace velmora {

using KeywordValue = std::variant<bool, std::int64_t, std::string>;
// By the keyword's Python name; a keyword not given is absent.
using Keywords = std::map<std::string, KeywordValue>;

// What the module draws: the options, the file's format, and how the
// position is read.
struct ModuleRequest {
  DiagramOptions Options;              // its square size in points for SVG and PDF
  std::optional<VectorFormat> Vector;  // none: a PNG file, or a GIF file
  bool Gif = false;                    // a GIF file in place of the PNG file
  bool Lenient = false;                // the placement drawn unchecked, as velmora2 does
};

// A keyword whose value is of the wrong type (TypeError in Python) or not
// one the option takes (ValueError): "<keyword>: <message>".
struct KeywordError : std::runtime_error {
  enum class Problem { Type, Value };
  KeywordError(Problem problem, const std::string& keyword, const std::string& message)
      : std::runtime_error(keyword + ": " + message), What(problem) {}
  Problem What;
};

// The request of the keywords, checked against limits, its fonts found in
// fontDirectory (ending in "/"), where the shipped ones are. The keyword
// format is "png", "svg", "pdf" or "gif"; a vector file's squares are 20
// points unless size is given; only a PNG can be compact, only a GIF has a
// matte. A keyword the
// library does not know is a type error, as Python reports one.
ModuleRequest RequestOfKeywords(const Keywords& keywords, const std::string& fontDirectory,
                                const Limits& limits = {});

}  // namespace velmora
