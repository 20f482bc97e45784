/*
 * Tests how settings are loaded, saved and created, using real files in a temporary directory. A
 * typical test prepares a path, calls LoadSettings, SaveSettings or CreateSettingsFile on it, then
 * compares the returned fields or the file's exact bytes. Errors are compared by kind and full
 * text, down to the system's reason where there is one. Cases that depend on permission bits, or
 * that might hang, run in a child process and hand the raised error back as text.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"
#include "velmora/request.h"

namespace velmora {
namespace {

using testing::HeldLock;
using testing::ReadFile;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteFile;

// Saving default settings must give exactly these 129 bytes, including the blank line between the
// sections and the final newline. Tests compare the whole text, so a change in key order, spacing
// or digit case fails them.
constexpr char DefaultFile[] =
    "[main]\n"
    "font=fonts/tolvendi/tolvfont.ttf\n"
    "size=48\n"
    "\n"
    "[colors]\n"
    "lightsquare=$C6BCB6\n"
    "darksquare=$96897F\n"
    "background=$E0E2E4\n"
    "text=$625750\n";

// Compares member by member so that a failure names the field, and goes on after a mismatch. A
// field added to Settings needs a line here, or a difference in it passes unnoticed.
void ExpectSettings(const Settings& actual, const Settings& expected) {
  EXPECT_EQ(actual.Font, expected.Font);
  EXPECT_EQ(actual.Size, expected.Size);
  EXPECT_EQ(actual.LightSquare, expected.LightSquare);
  EXPECT_EQ(actual.DarkSquare, expected.DarkSquare);
  EXPECT_EQ(actual.Background, expected.Background);
  EXPECT_EQ(actual.Text, expected.Text);
}

// The error that body raises in a child for which mode bits count.
std::string ErrorInUnprivilegedChild(const std::function<void()>& body) {
  // Root passes permission checks whatever the mode bits say, so without the switch to an
  // unprivileged child the expected failures would not happen under root.
  return RunInChild([&] { return testing::RaisedErrorText(body); }, true);
}

TEST(SettingsTest, TheLibrarysSquareFallbackIsTheSettingsDefault) {
  // A request that gives one solid square's colour takes the other from here.
  EXPECT_EQ(DefaultSquareColors.Light, ColorFromRgb(DefaultLightSquare));
  EXPECT_EQ(DefaultSquareColors.Dark, ColorFromRgb(DefaultDarkSquare));
  // Settings hold colours as plain integers and the library holds Color values, so the defaults
  // exist twice. These comparisons fail if one copy is changed without the other.
  EXPECT_EQ(DefaultInkColor, ColorFromRgb(DefaultText));
  EXPECT_EQ(DefaultBackgroundColor, ColorFromRgb(DefaultBackground));
}

// An extension is replaced, not added to: velmora2.bin gives velmora2.ini. The directory is kept,
// and an empty program name still yields the bare extension.
TEST(SettingsTest, NamesTheFileAfterTheProgram) {
  EXPECT_EQ(SettingsFileName("/opt/velmora/velmora2"), "/opt/velmora/velmora2.ini");
  EXPECT_EQ(SettingsFileName("/opt/velmora/velmora2.bin"), "/opt/velmora/velmora2.ini");
  EXPECT_EQ(SettingsFileName(""), ".ini");
}

TEST(SettingsTest, ColourTextHasAtLeastSixUpperCaseDigits) {
  EXPECT_EQ(ColourText(0xC6BCB6), "$C6BCB6");
  // Short values are padded to six digits, so 0xFF gains four zeros, but longer ones are not cut:
  // 0x1ABCDEF below keeps its seven.
  EXPECT_EQ(ColourText(0xFF), "$0000FF");
  EXPECT_EQ(ColourText(0), "$000000");
  EXPECT_EQ(ColourText(0x1ABCDEF), "$1ABCDEF");
  // A negative value is written as its 32-bit two's complement pattern, hence eight F digits and
  // no minus sign.
  EXPECT_EQ(ColourText(-1), "$FFFFFFFF");
}

TEST(SettingsTest, MissingFileGivesTheDefaultsAndSavingThemWritesTheNineLines) {
  const TempDir dir;
  const std::string path = dir / "velmora2.ini";
  const Settings loaded = LoadSettings(path);
  ExpectSettings(loaded, Settings{});
  // Loading a missing file must not create it; the file appears with the explicit save below.
  EXPECT_FALSE(SettingsFileExists(path));

  SaveSettings(path, loaded);
  const std::string written = ReadFile(path);
  EXPECT_EQ(written, DefaultFile);
  EXPECT_EQ(written.size(), 129u);
  EXPECT_TRUE(SettingsFileExists(path));
  ExpectSettings(LoadSettings(path), Settings{});
}

// A file that appears after the run found it missing is the user's or
// another run's, and stays as they wrote it.
TEST(SettingsTest, CreatingTheFileWritesOnlyWhereNothingIs) {
  const TempDir dir;
  const std::string path = dir / "velmora2.ini";
  EXPECT_TRUE(CreateSettingsFile(path, Settings{}));
  EXPECT_EQ(ReadFile(path), DefaultFile);
  // Different content stands in for a file written by someone else. The second call must return
  // false and leave size=20 in place.
  WriteFile(path, "[main]\nsize=20\n");
  EXPECT_FALSE(CreateSettingsFile(path, Settings{}));
  EXPECT_EQ(ReadFile(path), "[main]\nsize=20\n");
  // Through a dangling link the file it names is made, as a save does.
  std::filesystem::create_symlink("target.ini", dir / "link.ini");
  // The link's target is relative, so it resolves against the link's own directory and the new
  // file is dir/target.ini.
  EXPECT_TRUE(CreateSettingsFile(dir / "link.ini", Settings{}));
  EXPECT_EQ(ReadFile(dir / "target.ini"), DefaultFile);
  EXPECT_TRUE(CreateSettingsFile(dir / "x/y/s.ini", Settings{}));
  EXPECT_EQ(ReadFile(dir / "x/y/s.ini"), DefaultFile);
  ASSERT_EQ(::mkdir((dir / "d.ini").c_str(), 0755), 0);
  // A directory in the way is an error, unlike an existing file, which just makes the call return
  // false.
  EXPECT_VELMORA_ERROR(CreateSettingsFile(dir / "d.ini", Settings{}), ErrorKind::FileCreation,
                       "Unable to create file \"" + (dir / "d.ini") + "\": Is a directory");
  // The full listing also shows that no temporary or lock file is left behind; x is the parent
  // directory made on the way to x/y/s.ini.
  EXPECT_EQ(testing::Names(dir.Path()),
            (std::vector<std::string>{"d.ini", "link.ini", "target.ini", "velmora2.ini", "x"}));
}

TEST(SettingsTest, SavesOtherValuesInTheirTextForms) {
  const TempDir dir;
  const std::string path = dir / "s.ini";
  // The values follow the member order font, size, light square, dark square, background, text.
  // They cover seven digits, a negative colour and two values that need padding.
  const Settings settings{"my font.ttf", -7, 0x1000000, -1, 0, 0x0000FF};
  SaveSettings(path, settings);
  EXPECT_EQ(ReadFile(path),
            "[main]\nfont=my font.ttf\nsize=-7\n\n[colors]\nlightsquare=$1000000\n"
            "darksquare=$FFFFFFFF\nbackground=$000000\ntext=$0000FF\n");
  // Reading must undo the writing: $FFFFFFFF has to come back as -1, not be refused as too large
  // for a signed 32-bit value.
  ExpectSettings(LoadSettings(path), settings);
}

TEST(SettingsTest, ExistingFileIsReadAndLeftAlone) {
  const TempDir dir;
  const std::string path = dir / "s.ini";
  // One text combines a UTF-8 byte order mark, a comment, CRLF line ends, section and key names in
  // mixed case, blanks around a key and its value, a quoted value, a repeated section and an
  // unknown key.
  const std::string text =
      "\xEF\xBB\xBF; mine\r\n[MAIN]\r\n Size = $40 \r\nFont=\"a b.ttf\"\r\n[main]\r\nsize=1\r\n"
      "[Colors]\r\nBACKGROUND=16777215\r\nunused=x\r\n";
  WriteFile(path, text);
  Settings expected;
  expected.Font = "a b.ttf";
  // $40 is hexadecimal, 4 * 16 = 64. The first size counts, so the size=1 in the second [main]
  // section has no effect.
  expected.Size = 64;
  // 16777215 is 0xFFFFFF in decimal, so colours need no $ prefix. Fields the file does not mention
  // keep their defaults.
  expected.Background = 0xFFFFFF;
  ExpectSettings(LoadSettings(path), expected);
  EXPECT_TRUE(SettingsFileExists(path));
  EXPECT_EQ(ReadFile(path), text);
}

TEST(SettingsTest, EmptyFileGivesTheDefaults) {
  const TempDir dir;
  const std::string path = dir / "s.ini";
  WriteFile(path, "");
  ExpectSettings(LoadSettings(path), Settings{});
  // An empty file loads like a missing one but still counts as existing.
  EXPECT_TRUE(SettingsFileExists(path));
}

TEST(SettingsTest, SizeIsReadByTheIntegerSyntaxAndOtherwiseBecomes48) {
  const TempDir dir;
  const std::string path = dir / "s.ini";
  // A bad size falls back to 48 instead of raising an error, and that includes 99999999999, which
  // does not fit in 32 bits. Quotes are removed before parsing, so '64' is read as 64. Zero and
  // negative numbers come through unchanged, as loading applies no range check.
  const struct {
    std::string Value;
    std::int32_t Size;
  } cases[] = {
      {"abc", 48}, {"12px", 48}, {"", 48},     {"\"\"", 48}, {"99999999999", 48},
      {"$40", 64}, {"0x40", 64}, {"'64'", 64}, {"-3", -3},   {"0", 0},
  };
  for (const auto& c : cases) {
    WriteFile(path, "[main]\nsize=" + c.Value + "\n");
    EXPECT_EQ(LoadSettings(path).Size, c.Size) << c.Value;
  }
}

TEST(SettingsTest, ColourThatIsNotANumberStopsLoading) {
  const TempDir dir;
  const std::string path = dir / "s.ini";
  // Unlike a size, a bad colour raises an error, even when the key is there with nothing after it.
  // Quotes are removed but the blanks inside them stay, which makes ' $E0E2E4 ' fail; a semicolon
  // after a value starts no comment, and # is no hexadecimal prefix.
  const struct {
    std::string Line;
    std::string Message;
  } cases[] = {
      {"lightsquare=red", "\"red\" is an invalid integer"},
      {"lightsquare=", "\"\" is an invalid integer"},
      {"darksquare=#96897F", "\"#96897F\" is an invalid integer"},
      {"background=' $E0E2E4 '", "\" $E0E2E4 \" is an invalid integer"},
      {"text=$625750 ;", "\"$625750 ;\" is an invalid integer"},
  };
  for (const auto& c : cases) {
    WriteFile(path, "[colors]\n" + c.Line + "\n");
    EXPECT_VELMORA_ERROR(LoadSettings(path), ErrorKind::Conversion, c.Message) << c.Line;
  }
}

TEST(SettingsTest, UnreadableFileFailsToOpen) {
  const TempDir dir;
  const std::string path = dir / "s.ini";
  WriteFile(path, DefaultFile);
  // Mode 0200 leaves the owner write access alone. The file exists but cannot be read, and that
  // must raise an error rather than pass for a missing file with defaults.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { LoadSettings(path); }),
            testing::ErrorText(ErrorKind::FileOpen,
                               "Unable to open file \"" + path + "\": Permission denied"));
}

TEST(SettingsTest, FileLockedByAnotherProcessFailsAtOnce) {
  const TempDir dir;
  const std::string path = dir / "s.ini";
  WriteFile(path, "[main]\nsize=1\n");
  {
    // The lock lives in its own block so that it is gone before the shared lock below is taken.
    // Loading must report the conflict at once instead of waiting for the holder.
    const HeldLock lock(path, LOCK_EX);
    EXPECT_VELMORA_ERROR(LoadSettings(path), ErrorKind::FileOpen,
                         "Unable to open file \"" + path + "\": Resource temporarily unavailable");
  }
  {
    // A reader's shared lock lets SaveSettings read but not rewrite, and the
    // file is left as it was.
    const HeldLock lock(path, LOCK_SH);
    EXPECT_VELMORA_ERROR(SaveSettings(path, Settings{}), ErrorKind::FileCreation,
                         "Unable to create file \"" + path +
                             "\": Resource temporarily unavailable");
  }
  // A save that truncated the file before it had the exclusive lock would leave it empty here.
  EXPECT_EQ(ReadFile(path), "[main]\nsize=1\n");
}

TEST(SettingsTest, DirectoryAsSettingsPathIsMissingAndCannotBeCreated) {
  const TempDir dir;
  const std::string path = dir / "velmora2.ini";
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  // A directory does not count as a settings file, so loading gives the defaults and the trouble
  // shows up first when saving.
  EXPECT_FALSE(SettingsFileExists(path));
  ExpectSettings(LoadSettings(path), Settings{});
  EXPECT_VELMORA_ERROR(SaveSettings(path, Settings{}), ErrorKind::FileCreation,
                       "Unable to create file \"" + path + "\": Is a directory");
}

TEST(SettingsTest, DirectoryThatCannotBeCreatedStopsSaving) {
  const TempDir dir;
  const std::string locked = dir / "locked";
  // Mode 0555 forbids new entries, so making the directory "new" inside it fails. The error then
  // names that directory, and its kind is InputOutput rather than FileCreation.
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { SaveSettings(locked + "/new/s.ini", Settings{}); }),
            testing::ErrorText(ErrorKind::InputOutput,
                               "Could not create directory \"" + locked + "/new/\""));
}

TEST(SettingsTest, SavingCreatesTheMissingDirectories) {
  const TempDir dir;
  const std::string path = dir / "x/y/s.ini";
  SaveSettings(path, Settings{});
  EXPECT_EQ(ReadFile(path), DefaultFile);
}

// Savers at the same time, as the first runs of programs started together
// are, while another process reads the file: it is missing or whole at every
// read, and whole in the end.
TEST(SettingsTest, SavesAtTheSameTimeLeaveTheFileMissingOrWhole) {
  const TempDir dir;
  const std::string path = dir / "velmora2.ini";
  constexpr int Savers = 8;
  constexpr int SavesEach = 25;
  std::vector<pid_t> savers;
  for (int i = 0; i < Savers; ++i) {
    const pid_t saver = ::fork();
    if (saver == 0) {
      // A lock held by another saver fails a save at once, as it should.
      for (int j = 0; j < SavesEach; ++j) testing::RaisedErrorText([&] { SaveSettings(path, {}); });
      // Ends the child without running destructors or returning to the test runner, so it neither
      // removes the temporary directory it shares with the parent nor runs the remaining tests a
      // second time.
      std::_Exit(0);
    }
    savers.push_back(saver);
  }
  int reads = 0;
  int partial = 0;
  std::string seen;
  while (!savers.empty()) {
    // The file may still be missing before the first save finishes, and reading is tried once it
    // exists.
    if (std::filesystem::exists(path)) {
      const std::string text = ReadFile(path);
      ++reads;
      if (text != DefaultFile) {
        ++partial;
        seen = text;
      }
    }
    // With WNOHANG, waitpid returns 0 while a saver is running and its pid once it has ended.
    // Finished savers are reaped and dropped without holding up the reads.
    std::erase_if(savers, [](pid_t saver) { return ::waitpid(saver, nullptr, WNOHANG) == saver; });
  }
  EXPECT_EQ(partial, 0) << "of " << reads << " reads; one found:\n" << seen;
  EXPECT_EQ(ReadFile(path), DefaultFile);
}

// A FIFO blocked the open for good and /dev/zero was read until memory ran
// out; each is bounded here by a time limit.
TEST(SettingsTest, ASettingsPathThatIsNoRegularFileStopsLoadingAtOnce) {
  using std::chrono_literals::operator""s;
  const TempDir dir;
  const std::string fifo = dir / "fifo.ini";
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string zero = dir / "zero.ini";
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string socket = dir / "socket.ini";
  ASSERT_TRUE(testing::MakeSocket(socket));
  for (const std::string& path : {fifo, zero, socket}) {
    // These paths count as existing, unlike a directory, so loading must raise an error rather
    // than return the defaults.
    EXPECT_TRUE(SettingsFileExists(path)) << path;
    // The system refuses to open a socket file with a reason of its own, yet the same text is
    // expected for the three paths, so passing that reason on would fail the test.
    EXPECT_EQ(testing::RunInChildWithin(
                  [&] { return testing::RaisedErrorText([&] { LoadSettings(path); }); }, 10s),
              testing::ErrorText(ErrorKind::FileOpen,
                                 "Unable to open file \"" + path + "\": Not a regular file"));
  }
}

}  // namespace
}  // namespace velmora
