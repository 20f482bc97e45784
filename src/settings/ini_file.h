// The settings file's INI reader and writer: sections in brackets and
// key=value lines, parsed and looked up by the program's own rules (lines end
// at LF, CR or CR LF; blanks and control bytes trimmed; ";" comments;
// case-insensitive ASCII lookup where the first matching section and key win;
// nothing merged). Reading and writing the file take non-blocking flocks,
// shared and exclusive, and fail at once when another process holds a
// conflicting one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One line of a section, as IniSections gives it. A line without "=" is
// kept with IsKeyLine false and its whole text in Value; no lookup finds it.
struct IniEntry {
  std::string Key;
  std::string Value;
  bool IsKeyLine = true;
};

struct IniSection {
  std::string Name;
  std::vector<IniEntry> Entries;
};

// A parsed file. It is held as the text RenderIniText gives, which is all a
// lookup needs, so that it takes no more memory than the file's own bytes
// whatever its lines; lookups walk that text.
class IniFile {
 public:
  // No sections.
  IniFile() = default;

 private:
  friend IniFile ParseIniText(std::string_view bytes);
  friend std::string ReadIniText(const IniFile& file, std::string_view section,
                                 std::string_view key, const std::string& defaultValue);
  friend void SetIniValue(IniFile& file, std::string_view section, std::string_view key,
                          std::string_view value);
  friend std::string RenderIniText(const IniFile& file);
  friend std::vector<IniSection> IniSections(const IniFile& file);

  // "[name]" lines, each followed by the section's entries as "key=value"
  // lines or the text of a line without "=", an empty line between two
  // sections, every line ended by LF.
  std::string text_;
};

// Parses the file's bytes. A UTF-8 byte-order mark is removed, and text with
// a UTF-16 mark (either byte order) is converted to UTF-8 first.
IniFile ParseIniText(std::string_view bytes);

// The value of the first matching key of the first matching section, with a
// pair of enclosing quotes (" or ') removed; the default when either is not
// found. A found empty value stays empty.
std::string ReadIniText(const IniFile& file, std::string_view section, std::string_view key,
                        const std::string& defaultValue);

// Replaces the value of the first matching key of the first matching section,
// adding the section at the end and the key at the end of the section where
// they are missing. The names and the value hold no line end, and the key
// no "=", as is true of every name and value a file gives.
void SetIniValue(IniFile& file, std::string_view section, std::string_view key,
                 std::string_view value);

// The file text: "[name]" lines, one "key=value" line per entry, an empty line
// between sections, LF line ends, no byte-order mark.
std::string RenderIniText(const IniFile& file);

// The sections and their entries in file order; duplicates included.
std::vector<IniSection> IniSections(const IniFile& file);

// No sections when the path does not name an existing file; otherwise the
// parsed file, read under a shared lock. Raises a file-open error
// ("Unable to open file ...") when it cannot be opened, locked or read.
IniFile ReadIniFile(const std::string& path);

// Creates the missing directories of the path (input/output error "Could not
// create directory ..." on failure), then replaces the file with the
// rendered text as a whole (base/file_replacement.h: a new file gets mode
// 0666 less the umask), so that the file is missing, as it was, or complete.
// Raises a file-creation error when the file cannot be opened, locked or
// created, and "Stream write error" when the text cannot be written whole.
void WriteIniFile(const std::string& path, const IniFile& file);

// WriteIniFile for a file that is missing: the file is created only while
// nothing is at the path (FileReplacement::FinishIfMissing), so one written
// meanwhile by someone else stays as they wrote it. Whether it was created.
bool CreateIniFile(const std::string& path, const IniFile& file);

}  // namespace velmora
