// Path rules for the program's companion files and the command line's output
// path. Paths are byte strings; "/" and "\" both separate directories, and a
// name that begins with a dot has no extension.
#pragma once

#include <string>

namespace velmora {

// The path before its extension (or the whole path when it has none),
// followed by ext.
std::string ReplaceExtension(const std::string& path, const std::string& ext);

// The extension from its dot to the end; empty when the path has none.
std::string ExtensionOf(const std::string& path);

// The path up to and including its last "/" or "\"; empty when it has none.
std::string DirectoryOf(const std::string& path);

// "A" to "Z" become "a" to "z"; every other byte stays.
std::string AsciiLowerCase(const std::string& text);

// True when the path exists and is not a directory (links followed).
bool PathExists(const std::string& path);

}  // namespace velmora
