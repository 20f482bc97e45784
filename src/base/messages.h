// The fixed texts of the system's errors, in one table, and the one way the
// messages about a file are put together. Callers raise with these instead of
// spelling the texts again.
#pragma once

#include <string>
#include <string_view>

namespace velmora::messages {

inline constexpr char StreamWrite[] = "Stream write error";
inline constexpr char OutOfMemory[] = "Out of memory";
inline constexpr char DiskFull[] = "Disk Full";
inline constexpr char FileNotFound[] = "File not found";
inline constexpr char AccessDenied[] = "Access denied";
inline constexpr char InvalidFilename[] = "Invalid filename";
inline constexpr char TooManyOpenFiles[] = "Too many open files";
inline constexpr char UnableToCreateFile[] = "Unable to create file";
inline constexpr char UnableToOpenFile[] = "Unable to open file";
inline constexpr char CouldNotCreateDirectory[] = "Could not create directory";
inline constexpr char NotARegularFile[] = "Not a regular file";
inline constexpr char UnableToLoadFont[] = "Unable to load font";
inline constexpr char UnableToWriteFile[] = "Unable to write file";
inline constexpr char NoFifoReader[] = "no process reads the FIFO";

// <what> "<path>": <the system's text for error>
std::string FileMessage(const char* what, const std::string& path, int error);

// <what> "<path>": <reason>
std::string FileMessage(const char* what, const std::string& path, const char* reason);

// <what> "<path>"
std::string PathMessage(const char* what, const std::string& path);

// '<text>', as the messages quote what a user wrote
std::string Quoted(std::string_view text);

// "<text>" is an invalid integer
std::string InvalidInteger(const std::string& text);

}  // namespace velmora::messages
