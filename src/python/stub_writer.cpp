// Writes the Python module's type stub: the template with the keywords of
// the option table, each with its type, in place of @OPTIONS@, so that the
// stub names exactly the keywords the module takes.
// Usage: velmora_python_stub TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "velmora/option_table.h"

namespace {

constexpr char Marker[] = "@OPTIONS@\n";

std::string OptionLines() {
  std::string lines;
  const auto add = [&lines](std::string_view keyword, std::string_view type,
                            std::string_view help) {
    lines += "    " + std::string(keyword) + ": " + std::string(type) + " | None  # " +
             std::string(help.substr(0, help.find(';'))) + "\n";
  };
  for (const velmora::LookOption& option : velmora::LookOptions()) {
    if (!option.Keyword.empty()) add(option.Keyword, option.PythonType, option.Help);
    if (!option.OffKeyword.empty()) add(option.OffKeyword, option.PythonType, option.OffHelp);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora_python_stub TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string stub = text.str();
  const std::size_t at = stub.find(Marker);
  if (!in || at == std::string::npos) {
    std::cerr << "velmora_python_stub: " << argv[1] << ": no " << Marker;
    return 1;
  }
  stub.replace(at, sizeof Marker - 1, OptionLines());
  std::ofstream out(argv[2], std::ios::binary);
  out << stub;
  out.close();
  if (!out) {
    std::cerr << "velmora_python_stub: " << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
