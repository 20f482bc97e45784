// A new file put at a name of a directory whole or not at all, for a name
// nothing is at: its bytes go into an unnamed file of the directory
// (O_TMPFILE), which is linked in under the name once complete. A reader
// finds no file or the whole one; a writer killed on the way leaves
// nothing behind, not even a temporary file; the file gets mode 0666 less
// the umask. It costs about what a plain create and write cost, some two
// thirds of a temporary file renamed into place.
//
// Takes a directory's descriptor, which it does not own. Raises nothing:
// the outcome says which step failed and why, so that the caller can go
// another way where the file system has no unnamed files (or /proc is not
// mounted), or something took the name meanwhile (EEXIST). Safe on several
// threads at once.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

struct NewFileOutcome {
  enum class Step { Done, Create, Write, Link };
  Step FailedStep = Step::Done;
  int Error = 0;  // the errno of the failed step
};

NewFileOutcome LinkNewFile(int directoryFd, const std::string& name, std::string_view bytes);

}  // namespace velmora
