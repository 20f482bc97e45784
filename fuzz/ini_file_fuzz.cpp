// The settings file's INI reader on arbitrary bytes. Every lookup of a
// section and key named in the file agrees with a slow reference of the
// lookup rules (first case-insensitive match wins; empty names and names
// beginning with ";" match nothing; one pair of enclosing quotes removed).
// Rendering the parsed file and parsing the text again gives the same
// sections and entries, so a second rendering is the same text. A value set
// is read back, also after the round trip.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "settings/ini_file.h"

namespace {

using velmora::IniEntry;
using velmora::IniFile;
using velmora::IniSection;
using velmora::fuzzing::Require;

// Lines hold no line end, so no value can equal this default.
const std::string NotFound = "\n";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view held, std::string_view wanted) {
  if (held.empty() || held[0] == ';' || held.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (Lower(held[i]) != Lower(wanted[i])) return false;
  }
  return true;
}

std::string Unquoted(const std::string& value) {
  const bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
                      value.back() == value[0];
  return quoted ? value.substr(1, value.size() - 2) : value;
}

std::optional<std::string> ReferenceLookup(const IniFile& file, std::string_view section,
                                           std::string_view key) {
  for (const IniSection& s : velmora::IniSections(file)) {
    if (!SameName(s.Name, section)) continue;
    for (const IniEntry& e : s.Entries) {
      if (e.IsKeyLine && SameName(e.Key, key)) return Unquoted(e.Value);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void CheckLookup(const IniFile& file, const std::string& section, const std::string& key) {
  const std::string found = velmora::ReadIniText(file, section, key, NotFound);
  Require(found == ReferenceLookup(file, section, key).value_or(NotFound),
          "a lookup agrees with the reference");
  Require(velmora::ReadIniText(file, Upper(section), Upper(key), NotFound) == found,
          "lookups ignore ASCII letter case");
}

// The names of the file, a few entries per section: enough to reach first
// matches, duplicates and names that match nothing.
void CheckLookups(const IniFile& file) {
  constexpr std::size_t Limit = 8;
  const std::vector<IniSection> sections = velmora::IniSections(file);
  for (std::size_t i = 0; i < sections.size() && i < Limit; ++i) {
    const IniSection& section = sections[i];
    CheckLookup(file, section.Name, "size");
    for (std::size_t j = 0; j < section.Entries.size() && j < Limit; ++j) {
      CheckLookup(file, section.Name, section.Entries[j].Key);
    }
  }
}

bool SameFile(const IniFile& first, const IniFile& second) {
  const std::vector<IniSection> a = velmora::IniSections(first);
  const std::vector<IniSection> b = velmora::IniSections(second);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const IniSection& s = a[i];
    const IniSection& t = b[i];
    if (s.Name != t.Name || s.Entries.size() != t.Entries.size()) return false;
    for (std::size_t j = 0; j < s.Entries.size(); ++j) {
      const IniEntry& e = s.Entries[j];
      const IniEntry& f = t.Entries[j];
      if (e.Key != f.Key || e.Value != f.Value || e.IsKeyLine != f.IsKeyLine) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniFile file = velmora::ParseIniText(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckLookups(file);

  const std::string text = velmora::RenderIniText(file);
  const IniFile reparsed = velmora::ParseIniText(text);
  Require(SameFile(file, reparsed), "the rendered text parses to the same file");
  Require(velmora::RenderIniText(reparsed) == text, "rendering a reparsed file changes nothing");

  velmora::SetIniValue(file, "main", "size", "64");
  Require(velmora::ReadIniText(file, "MAIN", "Size", NotFound) == "64", "a set value is found");
  const IniFile written = velmora::ParseIniText(velmora::RenderIniText(file));
  Require(velmora::ReadIniText(written, "main", "size", NotFound) == "64",
          "a set value survives the round trip");
  return 0;
}
