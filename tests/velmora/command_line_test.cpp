// The velmora command run in process through RunVelmoraCommand: each line
// of arguments gives its exit status and exactly its messages, and a failed
// run leaves no picture.
#include "velmora/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "support/temp_dir.h"

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Passed as the program's directory; it ends in a slash, like the home that the FontLookup tests
// give to FontFileFor.
const std::string SourceDirectory = VELMORA_SOURCE_DIR "/";

struct CommandRun {
  int Status;
  std::string Out;
  std::string Err;
};

// Collects both streams in strings, so that tests can compare whole messages and see that a stream
// stayed empty.
CommandRun RunCommand(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunVelmoraCommand(arguments, SourceDirectory, out, err);
  return {status, out.str(), err.str()};
}

// Status also decides whether the picture must exist afterwards. Standard output has no field, as
// every case expects it empty.
struct CommandCase {
  std::vector<std::string> Arguments;  // after "render", before "-o <picture>" and the FEN
  int Status;
  std::string Err;
};

TEST(RunVelmoraCommand, EachRenderGivesItsStatusAndMessages) {
  const testing::TempDir dir;
  // Opening a FIFO for reading normally blocks until a writer comes, so the case that names it
  // would hang if the font were simply opened and read.
  ASSERT_EQ(::mkfifo((dir / "f.fifo").c_str(), 0666), 0);
  const std::string usage = "velmora: see velmora --help\n";
  const std::string noColour = " is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name such as red";
  // Arguments that cannot be accepted give 2 and end with the usage hint; a font that cannot be
  // loaded gives 1 without it. 3277 is one past the greatest size.
  const CommandCase cases[] = {
      {{}, 0, ""},
      {{"--ink", "SaddleBrown", "--background", "transparent", "--mark", "E4,d5", "--arrow", "G1F3"},
       0, ""},
      {{"--ink", "#abc", "--mark-color", "#abcd", "--arrow-color", "0x11223344", "-s", "7"}, 0, ""},
      {{"--compact", "--no-frame", "-f", "tolvendi-small", "-s", "16"}, 0, ""},
      {{"-s", "48px"}, 2, "velmora: --size: '48px' is a size in pixels: give it without the unit, as 48\n" + usage},
      {{"-s", "3277"}, 2, "velmora: --size: Square size 3277 is out of range 1 to 3276\n" + usage},
      {{"--ink", "gren"}, 2, "velmora: --ink: 'gren'" + noColour + "\n" + usage},
      {{"--background", "#12"}, 2, "velmora: --background: '#12'" + noColour + ", or none\n" + usage},
      {{"--mark", "e9"}, 2, "velmora: --mark: 'e9' is not a square such as e4 or Re4\n" + usage},
      {{"--arrow", "e4e4"}, 2,
       "velmora: --arrow: 'e4e4' is not an arrow such as e2e4, a circle such as e4, or one of "
       "them after G, R, B or Y\n" + usage},
      {{"-f", dir / "f.fifo"}, 1,
       "velmora: Unable to load font \"" + dir / "f.fifo" + "\": Not a regular file\n"},
      {{"-f", dir.Path()}, 1, "velmora: Unable to load font \"" + dir.Path() + "\": Is a directory\n"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CommandCase& c = cases[i];
    // One name per case: with a shared name, the picture drawn by case 0 would still be there when
    // a failing case checks that none exists.
    const std::string picture = dir / ("picture" + std::to_string(i) + ".png");
    std::vector<std::string> arguments = {"render"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    // The FEN goes last, after the options, so the case without arguments still names a picture
    // and a position.
    arguments.insert(arguments.end(), {"-o", picture, Start});
    const CommandRun run = RunCommand(arguments);
    EXPECT_EQ(run.Status, c.Status) << i;
    EXPECT_EQ(run.Err, c.Err) << i;
    EXPECT_EQ(run.Out, "") << i;
    EXPECT_EQ(std::filesystem::exists(picture), c.Status == 0) << i;
  }
}

TEST(RunVelmoraCommand, BatchAndCheckFontShareTheOptionsAndTheFont) {
  const testing::TempDir dir;
  const std::string usage = "velmora: see velmora --help\n";
  // K counts from 0: with N = 2 the shards are 0/2 and 1/2, and 2/2 is the first one refused.
  EXPECT_EQ(RunCommand({"batch", "-d", dir / "out", "--shard", "2/2", "-"}).Err,
            "velmora: --shard: '2/2' is not a shard K/N with 0 <= K < N\n" + usage);
  EXPECT_EQ(RunCommand({"batch", "-d", dir / "out", "-s", "0", "-"}).Err,
            "velmora: --size: Square size 0 is out of range 1 to 3276\n" + usage);
  // An unloadable font ends check-font as it ends render: status 1 and no usage hint.
  const CommandRun missing = RunCommand({"check-font", dir / "missing.ttf"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Err,
            "velmora: Unable to load font \"" + dir / "missing.ttf" + "\": No such file or directory\n");
  const CommandRun version = RunCommand({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "velmora 1.0.0\n");
}

}  // namespace
}  // namespace velmora
