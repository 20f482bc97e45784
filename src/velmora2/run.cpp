/*
 * Carries out one velmora2 run from settings to saved picture, logging each stage. RunVelmora
 * opens the log first, since the later steps write to it, then loads or creates the settings,
 * locates the font, applies the arguments, and draws and saves the diagram. Exceptions pass
 * through to the caller, which still holds the log.
 */
#include "velmora2/run.h"

#include "settings/path_rules.h"
#include "settings/settings.h"
#include "velmora2/build_stamp.h"
#include "velmora2/velmora.h"

namespace velmora {

namespace {

// Indexed by a bool, so the text for false must come first.
constexpr const char* ExistsText[] = {"does not exist", "exists"};

void WriteLine(RunLog& log, const std::string& text) {
  WriteText(log, text);
  EndLine(log);
}

void WriteFontLine(RunLog& log, bool exists, const std::string& fontPath) {
  WriteLine(log, std::string("Font file ") + ExistsText[exists] + ": [" + fontPath + "]");
}

// The font path as found: as given (against the current directory), else
// once prefixed with the program's directory, which is kept either way.
std::string LocateFont(RunLog& log, const std::string& executablePath, std::string fontPath) {
  bool exists = PathExists(fontPath);
  WriteFontLine(log, exists, fontPath);
  if (exists) return fontPath;
  // This is plain concatenation, so the separator has to come from DirectoryOf. A missing absolute
  // path is prefixed as well.
  fontPath = DirectoryOf(executablePath) + fontPath;
  exists = PathExists(fontPath);
  WriteFontLine(log, exists, fontPath);
  if (!exists) WriteLine(log, "Font file not found");
  return fontPath;
}

}  // namespace

void DrawDiagram(TVelmora& diagram, RunLog& log) {
  if (const auto unexpected = diagram.Draw()) {
    WriteText(log, "ERROR Unexpected character: #");
    WriteNumber(log, *unexpected);
    EndLine(log);
  }
}

int RunVelmora(RunLog& log, const std::string& executablePath,
               const std::vector<std::string>& arguments) {
  const std::string settingsPath = SettingsFileName(executablePath);
  OpenLog(log, ReplaceExtension(executablePath, ".log"));
  WriteLine(log, std::string("Velmora 2 ") + BuildStamp);

  // Loading comes before the existence test because the loaded values are what a newly created
  // settings file is given.
  Settings settings = LoadSettings(settingsPath);
  if (!SettingsFileExists(settingsPath)) {
    WriteLine(log, "Create settings file: [" + settingsPath + "]");
    // Written meanwhile by someone else: read as on any later run.
    if (!CreateSettingsFile(settingsPath, settings)) settings = LoadSettings(settingsPath);
  }
  const std::string fontPath = LocateFont(log, executablePath, settings.Font);

  std::string fen = DefaultFen;
  std::string outputPath = ReplaceExtension(executablePath, ".png");
  if (!arguments.empty()) {
    fen = arguments[0];
    WriteLine(log, "FEN: [" + fen + "]");
  }
  // The second argument counts only with a .png extension in any case: "board.PNG" is used, while
  // "board.jpg" is ignored without a log line and the picture goes beside the program.
  if (arguments.size() >= 2 && AsciiLowerCase(ExtensionOf(arguments[1])) == ".png") {
    outputPath = arguments[1];
    WriteLine(log, "PNG file name: [" + outputPath + "]");
  }

  {
    TVelmora diagram(fen, fontPath, settings.Size, outputPath, settings.Background, settings.Text);
    // An unexpected character is only logged; the picture is saved all the same.
    DrawDiagram(diagram, log);
    diagram.SavePng();
  }
  // The log is closed explicitly because its destructor would drop the buffered lines.
  CloseLog(log);
  return 0;
}

}  // namespace velmora
