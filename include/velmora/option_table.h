// The option table: every option of a diagram request once, with the field
// of DiagramRequest it sets, its name on each front end (the command's
// flags, the service's query parameter, the Python keyword), its kind, its
// choices and default as text, its help text and the parser that applies a
// value's text to a request. The command's options and --help (and so the
// manual page), the service's query, the module's keywords, its help and its
// type stub are all made from it: a new option is one row.
//
// A value is a text in every front end: a switch's is "1" (on) or "0"
// (off), a number's decimal digits; each front end turns its own form (a
// flag given, a query word, a Python bool or int) into that text. Apply
// raises the parser's VelmoraError, without the option's name, which each
// front end puts in front in its own spelling. Constants and pure
// functions; thread-safe.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "velmora/export.h"
#include "velmora/options.h"
#include "velmora/request.h"

namespace velmora {

enum class OptionKind { Switch, Choice, Colour, Number, Text };

struct LookOption {
  std::string_view Field = {};  // DiagramRequest's, as OptionError names it
  // The command line: the long flag, a short one, and a switch's flag that
  // turns it off (of another kind: the flag that gives it "0"); empty: none.
  std::string_view Flag = {};
  std::string_view ShortFlag = {};
  std::string_view OffFlag = {};
  // The service's parameter (empty: none), and a switch's words there.
  std::string_view Query = {};
  std::string_view QueryOff = "0";
  std::string_view QueryOn = "1";
  // The Python keyword, a switch's keyword that turns it off, and the type
  // the keyword takes as its type stub writes it.
  std::string_view Keyword = {};
  std::string_view OffKeyword = {};
  std::string_view PythonType = {};
  OptionKind Kind = OptionKind::Text;
  bool List = false;  // a list, the command's flag repeatable and its items joined by commas
  std::string_view ValueName = {};  // for help: "COLOR", "PX|PT"
  // The words a choice (or a colour besides colours) takes, ", " apart.
  std::string_view Choices = {};
  std::string_view Default = {};  // as the value is written; empty: none
  std::string_view Help = {};     // what the option does (a switch: when on)
  std::string_view OffHelp = {};  // what a switch's off flag or keyword does
  void (*Apply)(DiagramRequest& request, std::string_view text, const Limits& limits) = nullptr;
};

// Every row, in the order the command's --help lists them.
VELMORA_API std::span<const LookOption> LookOptions();

// "switch", "choice", "colour", "number" or "text".
VELMORA_API const char* OptionKindName(OptionKind kind);

// The row of a field, a flag (either of a switch's), a query parameter or a
// keyword (either of a switch's); null when none has it.
VELMORA_API const LookOption* OptionOfField(std::string_view field);
VELMORA_API const LookOption* OptionOfFlag(std::string_view flag);
VELMORA_API const LookOption* OptionOfQuery(std::string_view name);
VELMORA_API const LookOption* OptionOfKeyword(std::string_view keyword);

// Applies the text to the request (a switch's "1" or "0"), checking a
// number against the limits. Raises the parser's error.
VELMORA_API void ApplyOption(const LookOption& option, DiagramRequest& request,
                             std::string_view text, const Limits& limits = {});

}  // namespace velmora
