/*
 * Splits paths by scanning for their last separator or dot. ExtensionStart alone decides where an
 * extension begins, so ReplaceExtension and ExtensionOf cannot disagree about it.
 */
#include "settings/path_rules.h"

#include "base/filesystem.h"

namespace velmora {

namespace {

bool IsDirectorySeparator(char c) { return c == '/' || c == '\\'; }

// Index of the extension's dot, or npos when the path has no extension.
std::string::size_type ExtensionStart(const std::string& path) {
  // Scans from the end, so the last dot wins: "a/b.tar.gz" gives the index of ".gz". A separator
  // met first ends the search, which keeps the dot of "a.d/b" from counting.
  for (auto i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (IsDirectorySeparator(c)) return std::string::npos;
    if (c == '.') {
      const bool startsName = i == 0 || IsDirectorySeparator(path[i - 1]);
      return startsName ? std::string::npos : i;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string ReplaceExtension(const std::string& path, const std::string& ext) {
  // npos as the length makes substr keep the whole path, so "a/b" with ".ini" becomes "a/b.ini".
  return path.substr(0, ExtensionStart(path)) + ext;
}

std::string ExtensionOf(const std::string& path) {
  const auto start = ExtensionStart(path);
  return start == std::string::npos ? std::string() : path.substr(start);
}

std::string DirectoryOf(const std::string& path) {
  const auto last = path.find_last_of("/\\");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string AsciiLowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  const FileKind kind = KindOf(path);
  return kind != FileKind::Missing && kind != FileKind::Directory;
}

}  // namespace velmora
