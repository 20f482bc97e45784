// The velmora command run in process through RunVelmoraCommand: each line
// of arguments gives its exit status and exactly its messages, and a failed
// run leaves no file. The runs that need a process of their own (standard
// input and output, closed descriptors, signals, the installed program) are
// in velmora_program_test.cpp and batch_program_test.cpp.
#include "cli/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "font/font_search.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "velmora/shipped_fonts.h"

namespace velmora {
namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Ends in a slash because paths such as "fonts/tolvendi/tolvfont.ttf" are appended to it directly.
const std::string SourceDirectory = VELMORA_SOURCE_DIR "/";

struct CommandRun {
  int Status;
  std::string Out;
  std::string Err;
};

// Fresh string streams for each call keep the messages of one run out of the next, and the status
// and both texts come back together for comparison.
CommandRun RunCommand(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunVelmoraCommand(arguments, SourceDirectory, out, err);
  return {status, out.str(), err.str()};
}

// The current directory for the life of the object, so that relative paths
// and the messages that name them are those a user types.
class InDirectory {
 public:
  // The old directory is saved in the initializer, before the body changes it. If the change
  // throws, the destructor does not run and the process stays where it was.
  explicit InDirectory(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  // A copy would restore the directory a second time, perhaps after another object had changed it.
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  ~InDirectory() { std::filesystem::current_path(saved_); }

 private:
  // An absolute path, so it leads back from wherever the test has moved to.
  std::filesystem::path saved_;
};

// One row of the table below: the arguments and what the run must give. Standard output has no
// field, since it must be empty in every row.
struct CommandCase {
  std::vector<std::string> Arguments;  // without the program's name
  int Status;
  // Compared whole, with the line breaks and the caret that marks the fault in a FEN. In
  // 8/8/8/8/4x3/8/8/8 the x has nine characters before it and the FEN is printed after two blanks,
  // so eleven blanks precede the caret.
  std::string Err;
};

TEST(RunVelmoraCommand, EachRunGivesItsStatusAndMessagesAndAFailedOneNoFile) {
  const testing::TempDir dir;
  // Declared after the temporary directory, so the process leaves that directory before it is
  // removed.
  const InDirectory here(dir.Path());
  testing::WriteFile("notes.ttf", "not a font");
  // Opening a FIFO to read waits for a writer, and there is none here. The run must therefore
  // refuse it as not a regular file instead of hanging.
  ASSERT_EQ(::mkfifo("f.fifo", 0666), 0);
  const std::string font = testing::ReadFile(SourceDirectory + "fonts/tolvendi/tolvfont.ttf");
  // The first 10000 bytes are enough for the font to open but not for all its outlines. The
  // starting position fails on glyph 0x74, while an empty board drawn with the same cut font
  // succeeds.
  testing::WriteFile("cut.ttf", font.substr(0, 10000));
  // Both settings files can be read but hold a value that is refused: a word where an integer is
  // needed, and a size above 3276. That gives status 2, where a settings file that does not exist
  // gives 1.
  testing::WriteFile("red.ini", "[colors]\ntext=red\n");
  testing::WriteFile("big.ini", "[main]\nsize=4000\n");
  // Made before the loop, so whatever it adds to the directory is already counted when a case
  // starts. The path also goes into the message that its case expects.
  const std::string full = testing::FullDevice(dir);
  // Ends the messages about options or arguments that cannot be understood. Failures to read or
  // write a file come without it, and so do options that are valid alone but clash, such as
  // --compact with SVG.
  const std::string usage = "velmora: see velmora --help\n";
  // Status 2 stands for a mistake in the arguments, the FEN or the settings, and 1 for a file that
  // cannot be read or written. The cases run in order in one directory, so each case that succeeds
  // must write a file name not used before: writing a.png twice would add no file and fail the
  // count. Limits are tried just outside their range, as with sizes 0 and 3277 for 1 to 3276, a
  // caption of 1025 bytes for 1024, and shard 3/3, since K must be below N.
  const CommandCase cases[] = {
      {{"render", "-o", "a.png", Start}, 0, ""},
      {{"render", "--ink", "SaddleBrown", "--background", "transparent", "--mark", "E4,d5",
        "--arrow", "G1F3", "-o", "b.png", Start},
       0,
       ""},
      {{"render", "--ink", "#abc", "--mark-color", "#abcd", "--arrow-color", "0x11223344", "-s",
        "7", "-o", "c.png", Start},
       0,
       ""},
      {{"render", "--compact", "--no-frame", "-f", "tolvendi-small", "-s", "16", "-o", "d.png",
        Start},
       0,
       ""},
      {{"render", "rnbqkbnr/pppppppp/8/ppppppppp/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
       2,
       "velmora: invalid FEN: rank 5 has 9 squares\n"
       "  rnbqkbnr/pppppppp/8/ppppppppp/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
       "                              ^\n"},
      {{"render", "8/8/8/8/8/8/8/8 x"},
       2,
       "velmora: invalid FEN: the side to move is 'x', not w or b\n  8/8/8/8/8/8/8/8 x\n"
       "                  ^\n"},
      {{"render", "8/8/8/8/4x3/8/8/8"},
       2,
       "velmora: invalid FEN: rank 4 holds 'x', which is not a piece letter or a digit from 1 to "
       "8\n"
       "  8/8/8/8/4x3/8/8/8\n           ^\n"},
      {{"render", ""}, 2, "velmora: invalid FEN: the FEN is empty\n  \n  ^\n"},
      {{"render", "8/8/8/8/8/8/8/8", "w", "-", "-", "0", "1"},
       2,
       "velmora: unexpected arguments: w - - 0 1\n"
       "velmora: a FEN with blanks must be quoted, as in velmora render \"8/8/8/8/8/8/8/8 w - - 0 "
       "1\"\n" +
           usage},
      {{"render", "--size", "0", Start},
       2,
       "velmora: --size: Square size 0 is out of range 1 to 3276\n" + usage},
      {{"render", "--size", "big", Start},
       2,
       "velmora: --size: 'big' is not a number of pixels\n" + usage},
      {{"render", "--size", "48px", Start},
       2,
       "velmora: --size: '48px' is a size in pixels: give it without the unit, as 48\n" + usage},
      {{"render", "--ink", "reed", Start},
       2,
       "velmora: --ink: 'reed' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name such "
       "as red\n" +
           usage},
      {{"render", "--background", "#FFFF0", Start},
       2,
       "velmora: --background: '#FFFF0' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour "
       "name such as red, or none\n" +
           usage},
      {{"render", "--mark-color", "#FFD7008", Start},
       2,
       "velmora: --mark-color: '#FFD7008' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS "
       "colour "
       "name such as red\n" +
           usage},
      {{"render", "--mark", "e4,z9", Start},
       2,
       "velmora: --mark: 'z9' is not a square such as e4 or Re4\n" + usage},
      {{"render", "--arrow", "e2e2", Start},
       2,
       "velmora: --arrow: 'e2e2' is not an arrow such as e2e4, a circle such as e4, or one of "
       "them after G, R, B or Y\n" +
           usage},
      {{"render", "--theme", "purple", Start},
       2,
       "velmora: --theme: 'purple' is not a theme: print, brown, blue, green, grey\n" + usage},
      {{"render", "--light", "lite", Start},
       2,
       "velmora: --light: 'lite' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name "
       "such as red\n" +
           usage},
      {{"render", "--piece-fill", "nothing", Start},
       2,
       "velmora: --piece-fill: 'nothing' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour "
       "name such as red, auto or none\n" +
           usage},
      {{"render", "--last-move", "e2e9", Start},
       2,
       "velmora: --last-move: 'e2e9' is not a move such as e2e4 or e7e8q\n" + usage},
      {{"render", "--check", "king", Start},
       2,
       "velmora: --check: 'king' is not a square such as e4, auto or none\n" + usage},
      {{"render", "--dpi", "0", Start},
       2,
       "velmora: --dpi: '0' is not a resolution in dots per inch, 1 to 100000\n" + usage},
      {{"render", "--caption", std::string(1025, 'x'), Start},
       2,
       "velmora: --caption: a caption of 1025 bytes is more than the 1024 allowed\n"},
      {{"render", "--flop", Start}, 2, "velmora: unexpected arguments: --flop\n" + usage},
      {{"render"}, 2, "velmora: FEN is required\n" + usage},
      {{"render", "--side-to-move", "--no-frame", Start},
       2,
       "velmora: --side-to-move: the side-to-move mark needs the frame\n"},
      {{"render", "--side-to-move", "8/8/8/8/8/8/8/8"},
       2,
       "velmora: --side-to-move: the FEN gives no side to move\n"},
      {{"render", "--lenient", "--side-to-move", "8/8/8/8/8/8/8/8 white"},
       2,
       "velmora: --side-to-move: the FEN's side to move is 'white', not w or b\n"},
      {{"render", "-f", "missing.ttf", Start},
       1,
       "velmora: Unable to load font \"missing.ttf\": No such file or directory\n"},
      {{"render", "-f", "notes.ttf", Start},
       1,
       "velmora: Unable to load font \"notes.ttf\": unknown file format\n"},
      {{"render", "-f", "f.fifo", Start},
       1,
       "velmora: Unable to load font \"f.fifo\": Not a regular file\n"},
      {{"render", "-f", "cut.ttf", Start},
       1,
       "velmora: glyph 0x74 cannot be loaded: the file ends before its outline\n"},
      {{"render", "-f", "cut.ttf", "-o", "empty.png", "8/8/8/8/8/8/8/8"}, 0, ""},
      {{"render", "-o", "no/such/dir.png", Start},
       1,
       "velmora: Unable to create file \"no/such/dir.png\": No such file or directory\n"},
      {{"render", "--format", "png", "-o", ".", Start},
       1,
       "velmora: Unable to create file \".\": Is a directory\n"},
      {{"render", "-o", "foo.jpg", Start},
       2,
       "velmora: -o foo.jpg: only .png, .gif, .svg and .pdf are written; use -o foo.png, or "
       "--format png\n"},
      {{"render", "-o", "diagram", Start},
       2,
       "velmora: -o diagram: only .png, .gif, .svg and .pdf are written; use -o diagram.png, or "
       "--format png\n"},
      {{"render", Start, "out.png"},
       2,
       "velmora: unexpected arguments: out.png\nvelmora: use -o out.png to name the picture\n" +
           usage},
      {{"render", "--config", "missing.ini", Start},
       1,
       "velmora: Unable to open file \"missing.ini\": No such file or directory\n"},
      {{"render", "--config", "red.ini", Start},
       2,
       "velmora: --config: \"red\" is an invalid integer\n"},
      {{"render", "--config", "big.ini", Start},
       2,
       "velmora: --config: Square size 4000 is out of range 1 to 3276\n"},
      {{"render", "--format", "jpeg", Start},
       2,
       "velmora: --format: 'jpeg' is not a format: png, svg, pdf or gif\n" + usage},
      {{"render", "--format", "svg", "--compact", Start},
       2,
       "velmora: --compact: only a PNG file can be compact\n"},
      {{"render", "--format", "gif", "--compact", Start},
       2,
       "velmora: --compact: only a PNG file can be compact\n"},
      {{"render", "--matte", "red", "-o", "x.png", Start},
       2,
       "velmora: --matte: only a GIF file has a matte\n"},
      {{"render", "--matte", "reddish", "-o", "x.gif", Start},
       2,
       "velmora: --matte: 'reddish' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour "
       "name such as red\n" +
           usage},
      {{"render", "-s", "3277", Start},
       2,
       "velmora: --size: Square size 3277 is out of range 1 to 3276\n" + usage},
      {{"render", "-f", ".", Start}, 1, "velmora: Unable to load font \".\": Is a directory\n"},
      {{"render", "-s", "4", "--format", "png", "-o", full, Start},
       1,
       "velmora: Unable to write file \"" + full + "\": No space left on device\n"},
      {{}, 2, "velmora: A subcommand is required\n" + usage},
      {{"batch", "missing.txt", "-d", "out"},
       1,
       "velmora: Unable to open file \"missing.txt\": No such file or directory\n"},
      {{"batch", ".", "-d", "out"}, 1, "velmora: Unable to open file \".\": Is a directory\n"},
      {{"batch", "-", "-d", "out", "--shard", "3/3"},
       2,
       "velmora: --shard: '3/3' is not a shard K/N with 0 <= K < N\n" + usage},
      {{"batch", "-", "-d", "out", "-j", "0"},
       2,
       "velmora: --jobs: Value 0 not in range 1 to 1024\n" + usage},
      {{"batch", "-", "-d", "out", "-s", "0"},
       2,
       "velmora: --size: Square size 0 is out of range 1 to 3276\n" + usage},
      {{"batch", "-"}, 2, "velmora: --directory is required\n" + usage},
      {{"batch", "-", "-d", "out", "--format", "pdf", "--compact"},
       2,
       "velmora: --compact: only a PNG file can be compact\n"},
      {{"check-font", "missing.ttf"},
       1,
       "velmora: Unable to load font \"missing.ttf\": No such file or directory\n"},
      {{"check-font", "tolvendi", "--size", "4"},
       2,
       "velmora: --size: Value 4 not in range 8 to 1024\n" + usage},
  };
  for (const CommandCase& c : cases) {
    std::string label;
    // The joined arguments are printed with a failed check, as nothing else tells which row of the
    // table it came from.
    for (const std::string& argument : c.Arguments) label += " " + argument;
    // Listed anew for each case, because the files of earlier successful cases stay in the
    // directory.
    const std::vector<std::string> before = testing::Names(dir.Path());
    const CommandRun run = RunCommand(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << label;
    EXPECT_EQ(run.Err, c.Err) << label;
    EXPECT_EQ(run.Out, "") << label;
    // A successful run must add exactly one entry, so a temporary file left beside the picture
    // fails too, and a failed run must add none. Only the number is compared, not the names.
    EXPECT_EQ(testing::Names(dir.Path()).size(), before.size() + (c.Status == 0 ? 1 : 0)) << label;
  }
}

TEST(RunVelmoraCommand, ASettingsFileTheUserMayNotReadIsNamed) {
  const testing::TempDir dir;
  const InDirectory here(dir.Path());
  testing::WriteFile("secret.ini", "[main]\nsize=8\n");
  // Leaves the owner the right to write but not to read.
  ASSERT_EQ(::chmod("secret.ini", 0200), 0);
  // Root may read a file whatever its mode, so the command runs in a child without root's rights,
  // as the last argument asks. The child's message comes back as the result.
  const std::string err = testing::RunInChild(
      [] {
        return RunCommand({"render", "--config", "secret.ini", Start}).Err;
      },
      true);
  EXPECT_EQ(err, "velmora: --config: Unable to open file \"secret.ini\": Permission denied\n");
  // The settings are refused before any picture is made, so the directory holds just the file the
  // test wrote.
  EXPECT_EQ(testing::Names(dir.Path()), std::vector<std::string>{"secret.ini"});
}

TEST(RunVelmoraCommand, ACaptionsLettersTheFaceLacksComeFromAFallbackFace) {
  constexpr char Japanese[] = "\u767d\u306e\u624b\u756a";
  // Looks up the fallback faces just as a caller of the library would, with the caption and its
  // own face set first, to learn whether this machine can run the test at all.
  DiagramOptions options;
  options.Caption = Japanese;
  options.CaptionFont = FindCaptionFont(SourceDirectory);
  FindCaptionFallbacks(options);
  // The outcome depends on the fonts installed, so a machine without a suitable face skips the
  // test instead of failing it.
  if (options.CaptionFallbacks.empty()) {
    GTEST_SKIP() << "no installed face has Japanese letters (Debian's fonts-droid-fallback has)";
  }
  const testing::TempDir dir;
  const InDirectory here(dir.Path());
  // As many letters that no face has: the caption face's boxes.
  const std::string boxes = "\U0010FFFD\U0010FFFD\U0010FFFD\U0010FFFD";
  // Both captions have four characters and all else is equal, so the two pictures can differ only
  // in how those characters are drawn.
  for (const auto& [caption, file] :
       {std::pair{std::string(Japanese), "letters.png"}, std::pair{boxes, "boxes.png"}}) {
    ASSERT_EQ(RunCommand({"render", "--caption", caption, Start, "-o", file}).Status, 0);
  }
  // Had no fallback face been used, the Japanese letters would be drawn as the same four boxes and
  // the files would be equal.
  EXPECT_NE(testing::ReadFile("letters.png"), testing::ReadFile("boxes.png"));
}

TEST(RunVelmoraCommand, VersionGoesToOut) {
  // Needs no subcommand, although a run without any arguments is refused for the lack of one. The
  // text goes to standard output, as it is the answer asked for and not a message.
  const CommandRun version = RunCommand({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "velmora 1.0.0\n");
  EXPECT_EQ(version.Err, "");
}

}  // namespace
}  // namespace velmora
