#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/messages.h"
#include "base/standard_descriptors.h"
#include "settings/program_location.h"
#include "velmora2/abnormal_end.h"
#include "velmora2/run.h"
#include "velmora2/run_log.h"

namespace {

// The abnormal end: keep the log's last lines, then report on standard error.
int AbnormalEnd(velmora::RunLog& log, const velmora::VelmoraError& error,
                const velmora::CallChain& chain) {
  try {
    velmora::FlushLog(log);
  } catch (const velmora::VelmoraError&) {
    // The log is failing too; the report below still tells what happened.
  }
  velmora::WriteAbnormalEndReport(error, chain, STDERR_FILENO);
  return velmora::AbnormalEndStatus;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::OpenStandardDescriptors();
  const std::string executablePath = velmora::ExecutablePath();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  velmora::RunLog log;
  try {
    try {
      return velmora::RunVelmora(log, executablePath, arguments);
    } catch (const std::bad_alloc&) {
      throw velmora::VelmoraError(velmora::ErrorKind::OutOfMemory, velmora::messages::OutOfMemory);
    }
  } catch (const velmora::VelmoraError& error) {
    return AbnormalEnd(log, error, velmora::CallChainHere());
  }
}
