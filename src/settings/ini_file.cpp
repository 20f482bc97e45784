#include "settings/ini_file.h"

#include <cstdint>

#include "base/error.h"
#include "base/file_replacement.h"
#include "base/filesystem.h"
#include "base/messages.h"
#include "settings/path_rules.h"

namespace velmora {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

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
    if (isHigh(unit) && i + 3 < bytes.size() && isLow(unitAt(i + 2))) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
      i += 2;
    } else {
      AppendUtf8(out, isHigh(unit) || isLow(unit) ? Replacement : unit);
    }
  }
  return out;
}

// The file's text as UTF-8 without a byte-order mark: a part of bytes, or
// the converted text, kept in converted.
std::string_view TextWithoutMark(std::string_view bytes, std::string& converted) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  if (bytes.starts_with("\xFF\xFE")) return converted = Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return converted = Utf16ToUtf8(bytes.substr(2), true);
  return bytes;
}

// Where the line that starts at start ends: at the first of the bytes, or
// at the end of the text. Settings lines are short, so a plain loop beats
// a library search that is called once a line.
template <typename... Ends>
std::size_t LineEnd(std::string_view text, std::size_t start, Ends... ends) {
  while (start < text.size() && ((text[start] != ends) && ...)) ++start;
  return start;
}

// Hands each line of the text to take; lines end at LF, at CR, or at CR LF.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = LineEnd(text, start, '\r', '\n');
    take(text.substr(start, end - start));
    const bool crLf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    start = end + (crLf ? 2 : 1);
  }
}

// A trimmed line in brackets is a header. The held text keeps it so: an
// entry line as held begins and ends with the bytes of the line it came from,
// or with its "=", so it is in brackets exactly when that line was.
bool IsHeader(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

std::string_view HeaderName(std::string_view header) { return header.substr(1, header.size() - 2); }

bool SameLowerCase(std::string_view held, std::string_view wanted) {
  return AsciiLowerCase(std::string(held)) == AsciiLowerCase(std::string(wanted));
}

// Empty names and names beginning with ";" match nothing.
bool NamesMatch(std::string_view held, std::string_view wanted) {
  return !held.empty() && held.front() != ';' && held.size() == wanted.size() &&
         SameLowerCase(held, wanted);
}

// The lines of the held text, each without its LF, with the offset where it
// starts.
class HeldLines {
 public:
  explicit HeldLines(std::string_view text) : text_(text) {}

  bool Next() {
    if (next_ >= text_.size()) return false;
    start_ = next_;
    const std::size_t end = LineEnd(text_, start_, '\n');
    line_ = text_.substr(start_, end - start_);
    next_ = end + 1;
    return true;
  }
  std::string_view Line() const { return line_; }
  std::size_t Start() const { return start_; }
  // Where the next line starts.
  std::size_t End() const { return next_; }

 private:
  std::string_view text_;
  std::string_view line_;
  std::size_t start_ = 0;
  std::size_t next_ = 0;
};

// Where a lookup lands in the held text.
struct Lookup {
  bool SectionFound = false;
  // Where an entry added to the section goes: after its last line.
  std::size_t SectionEnd = 0;
  bool KeyFound = false;
  std::size_t ValueStart = 0;
  std::size_t ValueSize = 0;
};

Lookup Find(std::string_view text, std::string_view section, std::string_view key) {
  Lookup found;
  HeldLines lines(text);
  while (!found.SectionFound && lines.Next()) {
    found.SectionFound = IsHeader(lines.Line()) && NamesMatch(HeaderName(lines.Line()), section);
  }
  if (!found.SectionFound) return found;
  found.SectionEnd = lines.End();
  // The empty line before the next header ends the section.
  while (lines.Next() && !lines.Line().empty()) {
    found.SectionEnd = lines.End();
    // A key line of that key has its first "=" right after the key.
    const std::string_view line = lines.Line();
    const std::size_t equals = key.size();
    if (line.size() > equals && line[equals] == '=' && line.find('=') == equals &&
        NamesMatch(line.substr(0, equals), key)) {
      found.KeyFound = true;
      found.ValueStart = lines.Start() + equals + 1;
      found.ValueSize = line.size() - equals - 1;
      break;
    }
  }
  return found;
}

// An entry's trimmed line as held: a key line without blanks around its "=",
// any other line as it is.
void AppendEntry(std::string& held, std::string_view line) {
  const auto equals = line.find('=');
  const std::string_view key = Trimmed(line.substr(0, equals));
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
  if (equals == std::string_view::npos || key.size() + 1 + value.size() == line.size()) {
    held += line;
  } else {
    held += key;
    held += '=';
    held += value;
  }
}

bool IsQuoted(std::string_view value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

// The levels are those the file system sees, split at "/"; the directory
// part may end in "\", an ordinary byte to the file system.
void CreateDirectoriesOf(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  if (MakeDirectories(directory) != 0) {
    throw VelmoraError(ErrorKind::InputOutput,
                       messages::PathMessage(messages::CouldNotCreateDirectory, directory));
  }
}

}  // namespace

IniFile ParseIniText(std::string_view bytes) {
  std::string converted;
  const std::string_view text = TextWithoutMark(bytes, converted);
  IniFile file;
  std::string& held = file.text_;
  // Never longer than this: a line keeps at most its bytes, its line end
  // becoming LF, and only the LF of the empty line before a header, which
  // takes at least three bytes with its line end, is added (two more for a
  // last line without one). Pages reserved but not written take no memory.
  held.reserve(text.size() + text.size() / 3 + 2);
  ForEachLine(text, [&held](std::string_view rawLine) {
    const std::string_view line = Trimmed(rawLine);
    if (IsHeader(line)) {
      if (!held.empty()) held += '\n';  // the empty line between sections
      held += line;
    } else if (!line.empty() && !held.empty()) {  // none before the first section
      AppendEntry(held, line);
    } else {
      return;
    }
    held += '\n';
  });
  return file;
}

std::string ReadIniText(const IniFile& file, std::string_view section, std::string_view key,
                        const std::string& defaultValue) {
  const Lookup found = Find(file.text_, section, key);
  if (!found.KeyFound) return defaultValue;
  const std::string_view value =
      std::string_view(file.text_).substr(found.ValueStart, found.ValueSize);
  return std::string(IsQuoted(value) ? value.substr(1, value.size() - 2) : value);
}

void SetIniValue(IniFile& file, std::string_view section, std::string_view key,
                 std::string_view value) {
  std::string& held = file.text_;
  const Lookup found = Find(held, section, key);
  if (found.KeyFound) {
    held.replace(found.ValueStart, found.ValueSize, value);
    return;
  }
  std::string entry = std::string(key) + '=' + std::string(value) + '\n';
  if (found.SectionFound) {
    held.insert(found.SectionEnd, entry);
    return;
  }
  if (!held.empty()) held += '\n';
  held += '[' + std::string(section) + "]\n" + entry;
}

std::string RenderIniText(const IniFile& file) { return file.text_; }

std::vector<IniSection> IniSections(const IniFile& file) {
  std::vector<IniSection> sections;
  HeldLines lines(file.text_);
  while (lines.Next()) {
    const std::string_view line = lines.Line();
    if (line.empty()) continue;
    if (IsHeader(line)) {
      sections.push_back({std::string(HeaderName(line)), {}});
      continue;
    }
    const auto equals = line.find('=');
    sections.back().Entries.push_back(equals == std::string_view::npos
                                          ? IniEntry{"", std::string(line), false}
                                          : IniEntry{std::string(line.substr(0, equals)),
                                                     std::string(line.substr(equals + 1)), true});
  }
  return sections;
}

IniFile ReadIniFile(const std::string& path) {
  return PathExists(path) ? ParseIniText(ReadWholeFile(path, ReadLock::Shared)) : IniFile{};
}

void WriteIniFile(const std::string& path, const IniFile& file) {
  CreateDirectoriesOf(path);
  ReplaceFile(path, RenderIniText(file));
}

bool CreateIniFile(const std::string& path, const IniFile& file) {
  CreateDirectoriesOf(path);
  FileReplacement replacement(path);
  return replacement.FinishIfMissing(RenderIniText(file));
}

}  // namespace velmora
