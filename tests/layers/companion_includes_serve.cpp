// Compiled with the companion command's include directories, this must fail:
// the command's subcommands cannot reach the HTTP service, which only its
// main starts.
#include "serve/http_service.h"
