/*
 * Reads, queries, changes and writes INI settings held as ordered lists of sections and entries.
 * Parsing converts the bytes to UTF-8, splits them into lines and sorts these into sections;
 * lookups and SetIniValue then work on that structure in memory, and nothing reaches the disk
 * until WriteIniFile renders it. Lines that are not key lines are kept in place, so that comments
 * inside a section survive a read and a later write.
 */
#include "driver/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/error.h"
#include "base/locked_file.h"
#include "base/messages.h"
#include "driver/path_rules.h"

namespace velmora {

namespace {

// Control characters such as tab count as blank. The unsigned cast matters where char is signed:
// UTF-8 bytes from 0x80 up would otherwise be negative and be trimmed away.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The lead byte tells the length and each following byte carries six bits: U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  const auto byte = [&out](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | codePoint >> 6);
    byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    byte(0xE0 | codePoint >> 12);
    byte(0x80 | (codePoint >> 6 & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xF0 | codePoint >> 18);
    byte(0x80 | (codePoint >> 12 & 0x3F));
    byte(0x80 | (codePoint >> 6 & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

// UTF-16 code units (a trailing odd byte is dropped) as UTF-8; a surrogate
// without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  constexpr std::uint32_t Replacement = 0xFFFD;
  const auto unitAt = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<std::uint32_t>(bigEndian ? first << 8 | second : second << 8 | first);
  };
  const auto isHigh = [](std::uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; };
  const auto isLow = [](std::uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; };
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t unit = unitAt(i);
    // The bound makes sure that a whole second unit follows before it is read; a high surrogate at
    // the very end falls through to the replacement.
    if (isHigh(unit) && i + 3 < bytes.size() && isLow(unitAt(i + 2))) {
      // Each surrogate gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200, which is U+1F600.
      // The extra step then skips the low half.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
      i += 2;
    } else {
      AppendUtf8(out, isHigh(unit) || isLow(unit) ? Replacement : unit);
    }
  }
  return out;
}

// The file's text as UTF-8 without a byte-order mark.
std::string TextWithoutMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return Utf16ToUtf8(bytes.substr(2), true);
  // Without a mark the bytes are taken as they are, with no check that they are UTF-8.
  return std::string(bytes);
}

// Lines end at LF, at CR, or at CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF is stepped over as one line end, so "a\r\n\nb" gives "a", an empty line and "b". At
    // the end of the text compare looks at just the bytes left, so a final CR is fine.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The first "=" divides the line, so "a = b=c" has key "a" and value "b=c". A line without one is
// stored whole as the value, marked as no key line, for RenderIniText to put back.
IniEntry EntryOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return {"", std::string(line), false};
  return {std::string(Trimmed(line.substr(0, equals))),
          std::string(Trimmed(line.substr(equals + 1))), true};
}

// Empty names and names beginning with ";" match nothing.
bool NamesMatch(const std::string& held, std::string_view wanted) {
  if (held.empty() || held.front() == ';' || held.size() != wanted.size()) return false;
  return AsciiLowerCase(held) == AsciiLowerCase(std::string(wanted));
}

// Returns a pointer into the container, or null; adding items to that container can invalidate it.
// Among duplicates the first one wins, for sections and keys alike.
template <typename Items, typename Matches>
auto* FirstMatch(Items& items, Matches matches) {
  const auto found = std::find_if(items.begin(), items.end(), matches);
  return found == items.end() ? nullptr : &*found;
}

template <typename File>
auto* FindSection(File& file, std::string_view name) {
  return FirstMatch(file.Sections,
                    [name](const IniSection& s) { return NamesMatch(s.Name, name); });
}

template <typename Section>
auto* FindEntry(Section& section, std::string_view key) {
  return FirstMatch(section.Entries,
                    [key](const IniEntry& e) { return e.IsKeyLine && NamesMatch(e.Key, key); });
}

bool IsQuoted(std::string_view value) {
  // The size test keeps a single quote character from being taken for both ends of a pair.
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

bool IsDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void CreateDirectory(const std::string& level, const std::string& directory) {
  if (IsDirectory(level)) return;
  // Another process may create the directory between the check and mkdir, which is no failure.
  // errno is tested before IsDirectory is called, as its stat could overwrite it.
  if (::mkdir(level.c_str(), 0777) != 0 && !(errno == EEXIST && IsDirectory(level))) {
    throw VelmoraError(ErrorKind::InputOutput,
                       messages::PathMessage(messages::CouldNotCreateDirectory, directory));
  }
}

// Creates each missing level of the directory part, outermost first. The
// levels are those the file system sees, split at "/"; the part itself may
// end in "\", an ordinary byte to the file system.
void CreateDirectories(const std::string& directory) {
  // For "/a/b" this visits "/" and "/a/"; the call after the loop creates "/a/b" itself.
  for (auto end = directory.find('/'); end != std::string::npos;
       end = directory.find('/', end + 1)) {
    CreateDirectory(directory.substr(0, end + 1), directory);
  }
  if (!directory.empty()) CreateDirectory(directory, directory);
}

}  // namespace

IniFile ParseIniText(std::string_view bytes) {
  // The lines are views into this string, so it has to outlive the loop; sections and entries hold
  // copies.
  const std::string text = TextWithoutMark(bytes);
  IniFile file;
  for (const std::string_view rawLine : SplitLines(text)) {
    const std::string_view line = Trimmed(rawLine);
    if (line.empty()) continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // Blanks inside the brackets stay part of the name. A repeated header opens a second section
      // of that name, which is kept but not found by lookups.
      file.Sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
    } else if (!file.Sections.empty()) {
      // Lines ahead of the first section header are dropped.
      file.Sections.back().Entries.push_back(EntryOf(line));
    }
  }
  return file;
}

std::string ReadIniText(const IniFile& file, std::string_view section, std::string_view key,
                        const std::string& defaultValue) {
  const IniSection* found = FindSection(file, section);
  const IniEntry* entry = found == nullptr ? nullptr : FindEntry(*found, key);
  // A key that is present with an empty value gives the empty string, not the default.
  if (entry == nullptr) return defaultValue;
  const std::string_view value = entry->Value;
  // One pair of quotes is removed here rather than in parsing, so an unchanged entry is written
  // back with its quotes.
  return std::string(IsQuoted(value) ? value.substr(1, value.size() - 2) : value);
}

void SetIniValue(IniFile& file, std::string_view section, std::string_view key,
                 const std::string& value) {
  IniSection* found = FindSection(file, section);
  // Adding a section can move the others, so the pointer is taken from the new element.
  if (found == nullptr) found = &file.Sections.emplace_back(IniSection{std::string(section), {}});
  IniEntry* entry = FindEntry(*found, key);
  if (entry == nullptr) {
    found->Entries.push_back({std::string(key), value, true});
  } else {
    // The entry keeps its position and its key's spelling; only the value changes.
    entry->Value = value;
  }
}

// Sections are separated by one blank line. The layout is not preserved exactly: blank lines are
// gone since parsing, and "a = b" comes out as "a=b".
std::string RenderIniText(const IniFile& file) {
  std::string text;
  for (const IniSection& section : file.Sections) {
    if (!text.empty()) text += '\n';
    text += '[' + section.Name + "]\n";
    for (const IniEntry& entry : section.Entries) {
      text += entry.IsKeyLine ? entry.Key + '=' + entry.Value : entry.Value;
      text += '\n';
    }
  }
  return text;
}

IniFile ReadIniFile(const std::string& path) {
  // A missing file reads as one without sections, so lookups in it give their defaults.
  return PathExists(path) ? ParseIniText(ReadLockedFile(path)) : IniFile{};
}

void WriteIniFile(const std::string& path, const IniFile& file) {
  // Creating a file does not create its parent directories, so they have to exist first.
  CreateDirectories(DirectoryOf(path));
  LockedFile written = LockedFile::Create(path);
  written.Write(RenderIniText(file));
  written.Close();
}

}  // namespace velmora
