/*
 * Starts the process: it gathers the arguments, finds the program's directory and hands both to
 * the command, or to the separate service program when the build includes it.
 */
#include <iostream>
#include <string>
#include <vector>

#include "base/standard_descriptors.h"
#include "cli/command_line.h"
#ifdef VELMORA_WITH_SERVE
#include "cli/service_program.h"
#endif
#include "settings/path_rules.h"
#include "settings/program_location.h"

int main(int argc, char** argv) {
  velmora::OpenStandardDescriptors();
  // With argc of 0 both ends are argv, which gives an empty list instead of a reversed range; argc
  // of 3 gives two arguments.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Through a link in bin/ this is still the installed program's directory,
  // where its fonts are.
  const std::string directory = velmora::DirectoryOf(velmora::ExecutablePath());
#ifdef VELMORA_WITH_SERVE
  if (!arguments.empty() && arguments.front() == "serve") {
    return velmora::RunServiceProgram(velmora::ServiceProgramPath(directory),
                                      {arguments.begin() + 1, arguments.end()}, std::cerr);
  }
#endif
  return velmora::RunVelmoraCommand(arguments, directory, std::cout, std::cerr);
}
