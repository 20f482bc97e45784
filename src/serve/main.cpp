#include <iostream>
#include <string>
#include <vector>

#include "base/standard_descriptors.h"
#include "serve/serve_command.h"
#include "settings/path_rules.h"
#include "settings/program_location.h"

// The service's program, which `velmora serve` runs with the arguments after
// "serve"; it sits beside velmora and the shipped fonts.
int main(int argc, char** argv) {
  velmora::OpenStandardDescriptors();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::string directory = velmora::DirectoryOf(velmora::ExecutablePath());
  return velmora::RunServeCommand(arguments, directory, std::cout, std::cerr);
}
