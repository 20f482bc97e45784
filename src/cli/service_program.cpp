/*
 * Swaps the running process for the service program through execv, after building the argument
 * array that call expects.
 */
#include "cli/service_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/exit_status.h"

namespace velmora {

std::string ServiceProgramPath(const std::string& programDirectory) {
  return programDirectory + "velmora-serve";
}

int RunServiceProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& err) {
  std::vector<char*> argv;
  // Two more than the arguments: the program's own name in front and the closing null pointer that
  // execv requires. Two arguments make four entries.
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  err << "velmora serve: Unable to run " << program << ": " << std::strerror(errno) << '\n';
  return FailureStatus;
}

}  // namespace velmora
