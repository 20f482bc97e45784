/*
 * Maps the six settings to and from INI text held in memory. Loading parses the file once and
 * looks up each key with its default. Saving starts from the file's present content, so keys other
 * than the six are written back with it, while creating starts from no sections. Both write
 * through SetSettings, so they use the same keys and text forms.
 */
#include "settings/settings.h"

#include <cstdio>

#include "base/error.h"
#include "base/messages.h"
#include "settings/ini_file.h"
#include "settings/integer_syntax.h"
#include "settings/path_rules.h"

namespace velmora {

namespace {

constexpr char MainSection[] = "main";
constexpr char ColorsSection[] = "colors";

std::int32_t ReadColour(const IniFile& file, const char* key, std::int32_t defaultColour) {
  // The default takes the same way as a value from the file: 0xC6BCB6 goes in as "$C6BCB6" and
  // parses back to the same number. A key that is present with an empty value does not get the
  // default; its text is no number and raises the error.
  const std::string text = ReadIniText(file, ColorsSection, key, ColourText(defaultColour));
  const auto colour = ParseInteger(text);
  if (!colour) throw VelmoraError(ErrorKind::Conversion, messages::InvalidInteger(text));
  return *colour;
}

// The six settings written into sections "main" and "colors".
void SetSettings(IniFile& file, const Settings& settings) {
  struct Value {
    const char* Section;
    const char* Key;
    std::string Text;
  };
  const Value values[] = {
      {MainSection, "font", settings.Font},
      {MainSection, "size", std::to_string(settings.Size)},
      {ColorsSection, "lightsquare", ColourText(settings.LightSquare)},
      {ColorsSection, "darksquare", ColourText(settings.DarkSquare)},
      {ColorsSection, "background", ColourText(settings.Background)},
      {ColorsSection, "text", ColourText(settings.Text)},
  };
  for (const Value& value : values) SetIniValue(file, value.Section, value.Key, value.Text);
}

}  // namespace

std::string SettingsFileName(const std::string& executablePath) {
  return ReplaceExtension(executablePath, ".ini");
}

bool SettingsFileExists(const std::string& settingsPath) { return PathExists(settingsPath); }

std::string ColourText(std::int32_t colour) {
  // The longest text is "$", eight digits and the terminator, ten bytes. -1 becomes "$FFFFFFFF",
  // which ParseInteger reads back as -1.
  char text[16];
  std::snprintf(text, sizeof text, "$%06X",
                static_cast<unsigned>(static_cast<std::uint32_t>(colour)));
  return text;
}

Settings LoadSettings(const std::string& settingsPath) {
  const IniFile file = ReadIniFile(settingsPath);
  Settings settings;
  settings.Font = ReadIniText(file, MainSection, "font", DefaultFont);
  settings.Size = ParseInteger(ReadIniText(file, MainSection, "size", "")).value_or(DefaultSize);
  settings.LightSquare = ReadColour(file, "lightsquare", DefaultLightSquare);
  settings.DarkSquare = ReadColour(file, "darksquare", DefaultDarkSquare);
  settings.Background = ReadColour(file, "background", DefaultBackground);
  settings.Text = ReadColour(file, "text", DefaultText);
  return settings;
}

void SaveSettings(const std::string& settingsPath, const Settings& settings) {
  IniFile file = ReadIniFile(settingsPath);
  SetSettings(file, settings);
  WriteIniFile(settingsPath, file);
}

bool CreateSettingsFile(const std::string& settingsPath, const Settings& settings) {
  IniFile file;
  SetSettings(file, settings);
  return CreateIniFile(settingsPath, file);
}

}  // namespace velmora
