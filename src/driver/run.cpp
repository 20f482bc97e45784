/*
 * Logs one line with the build stamp to a path derived from the executable's, and returns 0 unless
 * logging raises.
 */
#include "driver/run.h"

#include "driver/build_stamp.h"
#include "driver/path_rules.h"

namespace velmora {

int RunVelmora(RunLog& log, const std::string& executablePath,
               const std::vector<std::string>& /*arguments*/) {
  OpenLog(log, ReplaceExtension(executablePath, ".log"));
  WriteText(log, std::string("Velmora 2 ") + BuildStamp);
  EndLine(log);
  CloseLog(log);
  return 0;
}

}  // namespace velmora
