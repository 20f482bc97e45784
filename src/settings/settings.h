// The settings file next to the program file: the font path, the square size
// and four colours, each with its default. A missing file, section or key
// gives the default; the file is written only when it is missing, and then
// with the values just loaded (the defaults), never over a file that
// appeared in between.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

inline constexpr char DefaultFont[] = "fonts/tolvendi/tolvfont.ttf";
constexpr std::int32_t DefaultSize = 48;
// Colours are 0xRRGGBB.
constexpr std::int32_t DefaultLightSquare = 0xC6BCB6;
constexpr std::int32_t DefaultDarkSquare = 0x96897F;
constexpr std::int32_t DefaultBackground = 0xE0E2E4;
constexpr std::int32_t DefaultText = 0x625750;

struct Settings {
  std::string Font = DefaultFont;
  std::int32_t Size = DefaultSize;
  std::int32_t LightSquare = DefaultLightSquare;
  std::int32_t DarkSquare = DefaultDarkSquare;
  std::int32_t Background = DefaultBackground;
  std::int32_t Text = DefaultText;
};

// The program file's path with the extension ".ini".
std::string SettingsFileName(const std::string& executablePath);

// True for an existing file; false for a missing path or a directory.
bool SettingsFileExists(const std::string& settingsPath);

// A colour's text form: "$" and the value as an unsigned 32-bit number in
// upper-case hexadecimal, at least six digits.
std::string ColourText(std::int32_t colour);

// Reads the six settings. A size that is not a number becomes the default
// silently; a colour that is not a number raises the conversion error
// "\"<text>\" is an invalid integer". Raises the file-open error when the
// file exists but cannot be read.
Settings LoadSettings(const std::string& settingsPath);

// Writes the six settings into sections "main" and "colors" of the file's
// text and replaces the file with it once, as a whole: a reader finds the
// file missing, as it was, or complete.
void SaveSettings(const std::string& settingsPath, const Settings& settings);

// Creates the missing settings file with the six settings, in the same text;
// false, with nothing written, when a file is at the path (also one that
// appeared since it was found missing).
bool CreateSettingsFile(const std::string& settingsPath, const Settings& settings);

}  // namespace velmora
