// Compiled with the Python module's include directories, this must fail: the
// module is a front end beside the command, built on the library alone.
#include "velmora/render_command.h"
