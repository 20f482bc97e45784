// The velmora command run as a program, from a copy with the shipped fonts
// beside it in a directory of its own, side by side with velmora2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "support/child_process.h"
#include "support/installed_programs.h"
#include "support/png_decoder.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::DecodedPng;
using testing::Outcome;
using testing::ReadFile;
using testing::RunProgram;
using testing::WriteFile;

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";

using testing::Programs;

// Alpha is part of the packed value, so one RGB colour at two opacities counts twice, just as it
// would need two palette entries. Writing the bound as i + 3 < size avoids an unsigned
// subtraction, and an empty picture gives 0.
std::size_t ColoursOf(const DecodedPng& png) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < png.Rgba.size(); i += 4) {
    colours.insert(std::uint32_t{png.Rgba[i]} << 24 | std::uint32_t{png.Rgba[i + 1]} << 16 |
                   std::uint32_t{png.Rgba[i + 2]} << 8 | png.Rgba[i + 3]);
  }
  return colours.size();
}

// The pixel rows and columns of a picture outside the cells of column 0
// and row 0 (the frame's coordinates).
Bytes WithoutCoordinateCells(const DecodedPng& png, int size) {
  Bytes kept;
  for (std::uint32_t y = 0; y < png.Height; ++y) {
    for (std::uint32_t x = 0; x < png.Width; ++x) {
      // Row 0 is counted from the bottom, as on a board, so it is the last size pixel rows. At 20
      // px a square a 200 by 200 picture keeps x from 20 to 199 and y from 0 to 179, which is 180
      // * 180 * 4 = 129600 bytes.
      if (static_cast<int>(x) < size || static_cast<int>(y) >= 9 * size) continue;
      // The row is widened before the multiplication so that the offset is computed in size_t
      // rather than in 32 bits.
      const std::size_t at = 4 * (static_cast<std::size_t>(y) * png.Width + x);
      kept.insert(kept.end(), png.Rgba.begin() + at, png.Rgba.begin() + at + 4);
    }
  }
  return kept;
}

struct SideBySide {
  std::string fen;
  int size;
  // May hold the font option as well as colours. When it names no colour, velmora's defaults have
  // to equal the background and text given to velmora2.
  std::vector<std::string> colours;  // velmora's options for the same colours
  // In velmora2's notation, with a leading $. This and text must name the same colours as the
  // options above, or the pictures differ for a reason that has nothing to do with drawing.
  const char* background;
  const char* text;
};

TEST(VelmoraRender, GivesVelmora2sPixelsForTheSamePlacementFontSizeAndColours) {
  const SideBySide cases[] = {
      {Start, 48, {}, "$E0E2E4", "$625750"},
      // Below 24 px the default is the small font: velmora2's is given by name.
      {Italian, 21, {"--font", "tolvendi"}, "$E0E2E4", "$625750"},
      {"8/8/8/8/8/8/8/8", 7, {"--font", "tolvendi"}, "$E0E2E4", "$625750"},
      {"k7/8/8/8/8/8/8/7K w - - 0 1",
       33,
       {"--ink", "#102030", "--background", "F0E0D0"},
       "$F0E0D0",
       "$102030"},
  };
  const Programs programs;
  for (const SideBySide& c : cases) {
    std::vector<std::string> arguments = {"-s", std::to_string(c.size), "-o", "v.png", c.fen};
    arguments.insert(arguments.begin(), c.colours.begin(), c.colours.end());
    const Outcome outcome = programs.Render(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Both streams must stay empty: a successful render to a file says nothing, not even a
    // warning.
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "");
    const DecodedPng mine = programs.Picture("v.png");
    const DecodedPng theirs = programs.Velmora2(c.fen, c.size, c.background, c.text);
    ASSERT_EQ(mine.Problem, "");
    // Eight squares and one square's width of frame on either side.
    EXPECT_EQ(mine.Width, 10u * c.size);
    // Decoded pixels are compared, not file bytes, since two programs may compress or encode the
    // same picture differently.
    EXPECT_EQ(mine.Rgba, theirs.Rgba) << c.fen << " at " << c.size;
  }
}

TEST(VelmoraRender, LenientDrawsWhatVelmora2DrawsAndSaysWhereThePlacementStopped) {
  const Programs programs;
  const Outcome outcome =
      programs.Render({"--lenient", "-s", "12", "-f", "tolvendi", "-o", "v.png", "pp9/8 w"});
  EXPECT_EQ(outcome.status, 0);
  // The number is a character code, not a position: 57 is ASCII '9', the third character of "pp9/8
  // w". Stopping early is reported but still counts as success under --lenient. The font is named
  // because 12 px would otherwise select the small one.
  EXPECT_EQ(outcome.err,
            "velmora: the placement stops at the unexpected character #57; the squares before it "
            "are drawn\n");
  EXPECT_EQ(programs.Picture("v.png").Rgba, programs.Velmora2("pp9/8 w", 12).Rgba);
}

TEST(VelmoraRender, DrawsWithTheSmallFontBelow24PxWhenNoFontIsGiven) {
  const Programs programs;
  // Each call overwrites v.png, so the pixels are decoded and returned before the next call runs.
  // The options under test come first and the common ones are appended.
  const auto picture = [&programs](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"-o", "v.png", Italian});
    const Outcome outcome = programs.Render(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return programs.Picture("v.png").Rgba;
  };
  EXPECT_EQ(picture({"-s", "20"}), picture({"-s", "20", "-f", "tolvendi-small"}));
  // The unequal comparisons give the equal ones their meaning: if the two fonts drew alike, the
  // equalities would hold whichever font was chosen.
  EXPECT_NE(picture({"-s", "20"}), picture({"-s", "20", "-f", "tolvendi"}));
  EXPECT_EQ(picture({"-s", "23"}), picture({"-s", "23", "-f", "tolvendi-small"}));
  // The boundary itself: 23 px still takes the small font, 24 px already the full one.
  EXPECT_EQ(picture({"-s", "24"}), picture({"-s", "24", "-f", "tolvendi"}));
  EXPECT_NE(picture({"-s", "24"}), picture({"-s", "24", "-f", "tolvendi-small"}));
}

TEST(VelmoraRender, DrawsAnAnnotatedThemedDiagramInOneCommand) {
  const Programs programs;
  const Outcome outcome = programs.Render(
      {"-s", "40", "--theme", "brown", "--flip", "--last-move", "h5f7", "--check", "auto",
       "--arrow", "Gc4f7,Rf7e8", "--caption", "auto", "--dpi", "300", "-o", "v.png",
       "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const DecodedPng picture = programs.Picture("v.png");
  ASSERT_EQ(picture.Problem, "");
  EXPECT_EQ(picture.Width, 400u);
  // The picture is 10 * 40 = 400 without the caption, so the band adds 40 px, one square at this
  // size.
  EXPECT_EQ(picture.Height, 440u) << "the caption's band";
  // Flipped, e8's king sits in the fifth column and the ninth row from the
  // top (frame included), with the check's red beside it.
  const std::size_t x = 4 * 40 + 20 - 14;
  // The sample point is (166, 340). The king's cell spans x 160 to 199 and y 320 to 359, so the
  // point is level with the cell's centre but 14 px to its left, away from the middle of the
  // glyph.
  const std::size_t y = 8 * 40 + 20;
  // The 400 is the picture's width in pixels, used as the row stride, and 4 is the bytes per
  // pixel. A change of size or of the frame has to change this together with x and y.
  const std::uint8_t* beside = &picture.Rgba[4 * (y * 400 + x)];
  // Red only has to exceed green by a margin, which leaves room for blending with the square's own
  // colour. The bytes are promoted to int, so adding 60 cannot wrap.
  EXPECT_GT(beside[0], beside[1] + 60);
}

TEST(VelmoraRender, WritesAGreyPictureInGreyscale) {
  const Programs programs;
  const Outcome grey =
      programs.Render({"-s", "16", "--theme", "grey", "--grey", "-o", "g.png", Start});
  ASSERT_EQ(grey.status, 0) << grey.err;
  // PNG colour type 0 is greyscale, which holds no hue at all.
  EXPECT_EQ(programs.Picture("g.png").ColourType, 0);
  const Outcome coloured =
      programs.Render({"-s", "16", "--theme", "brown", "--grey", "-o", "c.png", Start});
  ASSERT_EQ(coloured.status, 0) << coloured.err;
  const Outcome plain = programs.Render({"-s", "16", "--theme", "brown", "-o", "p.png", Start});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Here the file bytes are compared, not the pixels: --grey does not turn colours into greys, and
  // for a coloured picture it must leave even the encoding alone.
  EXPECT_EQ(ReadFile(programs.Work().Path() + "/c.png"),
            ReadFile(programs.Work().Path() + "/p.png"))
      << "a coloured picture is written as without --grey";
}

TEST(VelmoraRender, WritesToStandardOutputWithADash) {
  const Programs programs;
  const Outcome toFile = programs.Render({"-s", "10", "-o", "file.png", Italian});
  const Outcome toOut = programs.Render({"-s", "10", "-o", "-", Italian});
  EXPECT_EQ(toOut.status, 0) << toOut.err;
  EXPECT_EQ(toOut.err, "");
  EXPECT_EQ(toOut.out, ReadFile(programs.Work() / "file.png"));
  // The dash must not be taken as a file name, nor may the default file appear beside the output
  // on the stream.
  EXPECT_FALSE(fs::exists(programs.Work() / "-"));
  EXPECT_FALSE(fs::exists(programs.Work() / "diagram.png"));
}

TEST(VelmoraRender, WritesDiagramPngByDefaultAndNothingBesideTheProgram) {
  const Programs programs;
  // The program's own directory is listed before and after the run, so a cache or temporary file
  // left there shows up as an extra name.
  std::set<std::string> before;
  for (const auto& entry : fs::directory_iterator(programs.Home()))
    before.insert(entry.path().filename());
  const Outcome outcome = programs.Render({Start});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Ten squares of 48 px, so this also fixes the default size.
  EXPECT_EQ(programs.Picture("diagram.png").Width, 480u);
  std::set<std::string> after;
  for (const auto& entry : fs::directory_iterator(programs.Home()))
    after.insert(entry.path().filename());
  EXPECT_EQ(after, before);
}

struct IndexedCase {
  std::vector<std::string> options;
  // Whether the picture has see-through pixels, which only a missing background gives here.
  bool transparent;
};

TEST(VelmoraRender, IndexedByDefaultDecodesToTheRgbaFilesPixels) {
  const Programs programs;
  const IndexedCase cases[] = {
      {{}, false},
      {{"--background", "none"}, true},
      {{"--flip", "--mark", "e4,d5"}, false},
      {{"--arrow", "g1f3,b8c6", "--mark", "e4"}, false},
  };
  // Remembers whether some case went beyond 256 colours; otherwise the RGBA branch of the checks
  // below could go untested without notice.
  bool fellBack = false;
  for (const IndexedCase& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"-s", "24", "-o", "compact.png", Italian});
    ASSERT_EQ(programs.Render(options).status, 0);
    options.push_back("--rgba");
    // After --rgba is appended the list ends in "compact.png", the FEN, "--rgba", so the output
    // name is third from the end. Appending another option, or reordering the insert above, would
    // make this replace the wrong argument.
    options[options.size() - 3] = "plain.png";
    ASSERT_EQ(programs.Render(options).status, 0);
    const DecodedPng plain = programs.Picture("plain.png");
    EXPECT_EQ(plain.ColourType, 6);
    const DecodedPng compact = programs.Picture("compact.png");
    ASSERT_EQ(compact.Problem, "");
    EXPECT_EQ(compact.Rgba, plain.Rgba);
    // A PNG palette holds at most 256 entries. The expected format is worked out from the RGBA
    // file's own colours rather than written into the table, so it follows changes to the drawing.
    const bool indexed = ColoursOf(plain) <= 256;
    // Colour type 3 is a palette, 6 is RGBA.
    EXPECT_EQ(compact.ColourType, indexed ? 3 : 6);
    // A palette carries opacity in a separate chunk, expected only when something is transparent.
    // An RGBA file keeps alpha in its pixels and needs none.
    EXPECT_EQ(compact.HasTransparency, indexed && c.transparent);
    fellBack = fellBack || !indexed;
    // The compact form may never cost more bytes than the plain one, including when it falls back
    // to RGBA.
    EXPECT_LE(ReadFile(programs.Work() / "compact.png").size(),
              ReadFile(programs.Work() / "plain.png").size());
  }
  EXPECT_TRUE(fellBack) << "translucent arrows over the glyphs give more than 256 colours";
}

TEST(VelmoraRender, FlippedIsTheReversedPlacementWithTheCoordinatesTurnedToo) {
  const Programs programs;
  const std::string placement = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R";
  // Reading a placement backwards turns the board by 180 degrees: the last rank "RNBQK2R" becomes
  // the first, "R2KQBNR". This works because a run of empty squares is a single digit and the
  // slashes stay between ranks.
  const std::string reversed(placement.rbegin(), placement.rend());
  ASSERT_EQ(
      programs.Render({"--flip", "--no-coordinates", "-s", "20", "-o", "a.png", placement}).status,
      0);
  ASSERT_EQ(programs.Render({"--no-coordinates", "-s", "20", "-o", "b.png", reversed}).status, 0);
  EXPECT_EQ(programs.Picture("a.png").Rgba, programs.Picture("b.png").Rgba);
  // With coordinates only the cells carrying them differ.
  ASSERT_EQ(programs.Render({"--flip", "-s", "20", "-o", "c.png", placement}).status, 0);
  const DecodedPng flipped = programs.Picture("c.png");
  // The picture without coordinates still has its frame, so both are 200 px wide and lose the same
  // cells. What is left must be identical.
  EXPECT_EQ(WithoutCoordinateCells(flipped, 20),
            WithoutCoordinateCells(programs.Picture("a.png"), 20));
  // Guards the comparison above: if --flip dropped the coordinates, the stripped pictures would
  // still agree.
  EXPECT_NE(flipped.Rgba, programs.Picture("a.png").Rgba);
}

TEST(VelmoraRender, TheOtherOptionsChangeThePicture) {
  const Programs programs;
  ASSERT_EQ(programs.Render({"-s", "16", "-o", "plain.png", Italian}).status, 0);
  const DecodedPng plain = programs.Picture("plain.png");
  // Each inner list is one run of its own and begins with the option's name, which the failure
  // messages print. The repeated --mark has to be accepted.
  const std::vector<std::vector<std::string>> options = {
      {"--no-coordinates"},         {"--mark", "e4,d5", "--mark", "a1"},
      {"--arrow", "e2e4"},          {"--side-to-move"},
      {"--background", "none"},     {"--ink", "#000000"},
      {"--font", "tolvendi-serif"},
  };
  for (const auto& option : options) {
    std::vector<std::string> arguments = option;
    arguments.insert(arguments.end(), {"-s", "16", "-o", "other.png", Italian});
    const Outcome outcome = programs.Render(arguments);
    ASSERT_EQ(outcome.status, 0) << option[0] << outcome.err;
    const DecodedPng other = programs.Picture("other.png");
    // None of these options may alter the layout; only the pixels may change.
    EXPECT_EQ(other.Width, plain.Width) << option[0];
    EXPECT_NE(other.Rgba, plain.Rgba) << option[0];
  }
  ASSERT_EQ(programs.Render({"--no-frame", "-s", "16", "-o", "board.png", Italian}).status, 0);
  // Without the frame there are eight squares across: 8 * 16 = 128.
  EXPECT_EQ(programs.Picture("board.png").Width, 128u);
}

TEST(VelmoraRender, ShippedFontsAreFoundByNameAndPaths) {
  const Programs programs;
  const std::string serif =
      std::string(VELMORA_SOURCE_DIR) + "/fonts/tolvendi-serif/tolvfont-serif.ttf";
  ASSERT_EQ(programs.Render({"-f", "tolvendi-serif", "-s", "12", "-o", "a.png", Start}).status, 0);
  ASSERT_EQ(programs.Render({"--font", serif, "-s", "12", "-o", "b.png", Start}).status, 0);
  EXPECT_EQ(programs.Picture("a.png").Rgba, programs.Picture("b.png").Rgba);
}

TEST(VelmoraRender, TakesNamesInAnyCaseAndAFenAsAFileLineHasIt) {
  const Programs programs;
  const std::string fen = Start;
  ASSERT_EQ(programs
                .Render({"-f", "tolvendi-sans", "--theme", "brown", "-s", "12", "-o", "a.png", fen})
                .status,
            0);
  // The FEN ends in a carriage return and newline, as a line copied from a text file may. Neither
  // character may be taken for part of the position, while font and theme names match regardless
  // of case.
  const Outcome typed = programs.Render(
      {"-f", "Tolvendi-Sans", "--theme", "Brown", "-s", "12", "-o", "b.png", fen + "\r\n"});
  ASSERT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(programs.Picture("a.png").Rgba, programs.Picture("b.png").Rgba);
}

TEST(VelmoraRender, ReadsVelmora2sSettingsFileAndTheCommandLineWins) {
  const Programs programs;
  // The $ marks hexadecimal for the size as well, so size=$10 is 16 and is matched by "-s 16"
  // below. Values may be quoted and may have spaces around the equals sign; text corresponds to
  // --ink.
  WriteFile(programs.Work() / "look.ini",
            "[MAIN]\nfont = fonts/tolvendi-sans/tolvfont-sans.ttf\nsize=$10\n\n[colors]\n"
            "background=$FFFFFF\ntext=\"$000000\"\n");
  ASSERT_EQ(programs.Render({"--config", "look.ini", "-o", "a.png", Start}).status, 0);
  ASSERT_EQ(programs
                .Render({"-f", "tolvendi-sans", "-s", "16", "--background", "#FFFFFF", "--ink",
                         "#000000", "-o", "b.png", Start})
                .status,
            0);
  EXPECT_EQ(programs.Picture("a.png").Rgba, programs.Picture("b.png").Rgba);
  // Only size and ink are overridden, so this also checks that the font and background still come
  // from the file.
  ASSERT_EQ(
      programs.Render({"--config", "look.ini", "-s", "8", "--ink", "#FF0000", "-o", "c.png", Start})
          .status,
      0);
  ASSERT_EQ(programs
                .Render({"-f", "tolvendi-sans", "-s", "8", "--background", "#FFFFFF", "--ink",
                         "#FF0000", "-o", "d.png", Start})
                .status,
            0);
  EXPECT_EQ(programs.Picture("c.png").Rgba, programs.Picture("d.png").Rgba);
}

TEST(VelmoraRender, ColoursAndSquaresTakeEveryFormPeopleType) {
  const Programs programs;
  // The rows are different spellings of one look. Short colours double each digit: #0f08 is
  // 00FF0088, including its alpha. Squares may come as one list or as repeated options, in either
  // case.
  const std::vector<std::vector<std::string>> sameLooks = {
      {"--ink", "#FF0000", "--background", "none", "--mark", "e4,d5", "--mark-color", "#00FF0088"},
      {"--ink", "red", "--background", "transparent", "--mark", "E4,D5", "--mark-color", "#0f08"},
      {"--ink", "#F00", "--background", "Transparent", "--mark", "e4", "--mark", "D5",
       "--mark-color", "00FF0088"},
  };
  for (std::size_t i = 0; i < sameLooks.size(); ++i) {
    std::vector<std::string> arguments = sameLooks[i];
    arguments.insert(arguments.end(), {"-s", "8", "-o", std::to_string(i) + ".png", Start});
    ASSERT_EQ(programs.Render(arguments).status, 0) << i;
  }
  // Starts at 1 because picture 0 is the reference.
  for (std::size_t i = 1; i < sameLooks.size(); ++i) {
    EXPECT_EQ(programs.Picture(std::to_string(i) + ".png").Rgba, programs.Picture("0.png").Rgba)
        << i;
  }
}

TEST(VelmoraRender, AFullStandardOutputIsAFailureNamingIt) {
  const Programs programs;
  const std::string full = testing::FullDevice(programs.Work());
  const std::string err = programs.Work() / "err";
  // Output goes to the full device and errors to a file, so the message can still be read although
  // writing the picture fails.
  const pid_t child = testing::StartProgram(programs.Velmora(),
                                            {"render", "-s", "4", "-o", "-", Start},
                                            programs.Work().Path(), full, err);
  const std::optional<int> status = testing::WaitWithin(child, testing::RunLimit);
  // The result is empty when the program did not end within the limit, and it must not be
  // dereferenced then.
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(ReadFile(err),
            "velmora: Unable to write to standard output: No space left on device\n");
}

// A fixture font with an em of 16 units instead of 1024: every glyph 64 ems
// wide, so that a full square at 300 px a square is 19200 pixels each way.
std::string HugeGlyphFont() {
  std::string font = ReadFile(std::string(VELMORA_SOURCE_DIR) + "/tests/fixtures/geometry.ttf");
  // Font files store numbers with the high byte first. The casts stop a byte above 0x7F from being
  // sign-extended where char is signed.
  const auto word = [&font](std::size_t at) {
    return static_cast<std::uint8_t>(font[at]) << 8 | static_cast<std::uint8_t>(font[at + 1]);
  };
  const int tables = word(4);
  for (int i = 0; i < tables; ++i) {
    // A TrueType file starts with a 12-byte header, whose table count is at offset 4, followed by
    // 16-byte directory entries that begin with the table's four-letter tag.
    const std::size_t entry = 12 + 16 * static_cast<std::size_t>(i);
    if (font.compare(entry, 4, "head") != 0) continue;
    // The table's offset is a 32-bit field 8 bytes into its entry, put together from two 16-bit
    // words.
    const std::size_t head = static_cast<std::size_t>(word(entry + 8)) << 16 | word(entry + 10);
    // The field is 16 bits wide, so both bytes are written: 0x0010 is 16. Outlines keep their
    // coordinates, and dividing those by 16 instead of 1024 makes each 64 times larger.
    font[head + 18] = 0;
    font[head + 19] = 16;  // unitsPerEm
  }
  return font;
}

// The coverage of each glyph was rasterised whole (some 3 GB here); glyphs
// reaching 64 em and more are refused before any is drawn.
TEST(VelmoraRender, AFontOfHugeGlyphsIsRefusedWithinThePicturesMemory) {
  const Programs programs;
  WriteFile(programs.Work() / "huge.ttf", HugeGlyphFont());
  // The memory limit is set in the shell that launches the program. Were the glyphs rasterised
  // first, the run would fail for lack of memory rather than with the message expected below.
  const Outcome outcome =
      testing::RunThroughShell(testing::MemoryLimit(600), programs.Velmora(),
                               {"render", "-f", "huge.ttf", "-s", "300", "-o", "huge.png", Start},
                               "", programs.Work().Path());
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "velmora: glyph 0xC8 cannot be loaded: its outline reaches 64 em from its origin, "
            "more than the 4 a glyph may\n");
  // The refusal must not leave an empty or partial picture behind.
  EXPECT_FALSE(std::filesystem::exists(programs.Work() / "huge.png"));
}

// A closed standard output was taken by the first file opened (the font);
// a terminal gets no PNG.
TEST(Velmora, AClosedStandardOutputOrATerminalIsNoPlaceForThePicture) {
  const Programs programs;
  // The shell's ">&-" closes descriptor 1 before the program starts. The next file opened would
  // get that number, so the program has to notice the closed stream instead of writing into
  // whatever took its place.
  const Outcome closed = testing::RunThroughShell("", programs.Velmora(),
                                                  {"render", "-s", "4", "-o", "-", Start}, ">&-",
                                                  programs.Work().Path());
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err, "velmora: Unable to write to standard output: Bad file descriptor\n");

  // Opens the controlling side of a pseudo-terminal. grantpt and unlockpt must succeed before the
  // other side, named by ptsname, can be opened as the child's output. O_NOCTTY keeps it from
  // becoming the test's own controlling terminal.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string err = programs.Work() / "err";
  const pid_t child = testing::StartProgram(programs.Velmora(),
                                            {"render", "-s", "4", "-o", "-", Start},
                                            programs.Work().Path(), ::ptsname(terminal), err);
  // The descriptor is closed only after the child has ended, since closing it earlier would hang
  // up the terminal while the child is using it.
  const std::optional<int> status = testing::WaitWithin(child, testing::RunLimit);
  ::close(terminal);
  ASSERT_TRUE(status.has_value());
  // A terminal is treated as a wrong use of the command, status 2, whereas the closed stream above
  // is a failed write, status 1.
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_EQ(ReadFile(err),
            "velmora: -o -: a picture is not written to a terminal; use -o FILE, or a pipe\n");
}

TEST(VelmoraRender, WritesSvgOrPdfByTheExtensionOrTheFormatSizedInPoints) {
  const Programs programs;
  // The escape in "\x89PNG" ends after 89 because P is not a hexadecimal digit; a letter from A to
  // F there would be read as part of it.
  const std::string svg = "<?xml", pdf = "%PDF-", png = "\x89PNG";
  const struct {
    std::vector<std::string> arguments;
    const char* file;  // "-": standard output
    std::string start;
    // Ten squares make 200 points, so the default square is 20 points here rather than the 48 px
    // of a PNG. "-s 30" gives 300, and without the frame eight squares give 160.
    const char* size;  // in the file, "" for PNG
  } cases[] = {
      {{"-o", "board.svg"}, "board.svg", svg, "width=\"200pt\""},
      {{"-o", "BOARD.PDF"}, "BOARD.PDF", pdf, "/MediaBox [ 0 0 200 200 ]"},
      {{"-o", "board.png", "--format", "svg", "-s", "30"}, "board.png", svg, "width=\"300pt\""},
      {{"-o", "-", "--format", "pdf", "--no-frame"}, "-", pdf, "/MediaBox [ 0 0 160 160 ]"},
      {{"-o", "other.svg", "--format", "png", "-s", "10"}, "other.svg", png, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(Italian);
    const Outcome outcome = programs.Render(arguments);
    ASSERT_EQ(outcome.status, 0) << c.arguments[1] << ": " << outcome.err;
    EXPECT_EQ(outcome.err, "") << c.arguments[1];
    // The program's captured output stands in for the file when the case wrote to the dash.
    const std::string file = std::string(c.file) == "-" ? outcome.out
                                                        : ReadFile(programs.Work() / c.file);
    // The leading bytes show the real format, which a name cannot: with --format svg, "board.png"
    // holds SVG. The extension decides only when no format is given, and in either case.
    EXPECT_EQ(file.substr(0, c.start.size()), c.start) << c.arguments[1];
    // For the PNG the size is empty, and searching for an empty string succeeds at position 0, so
    // that case passes without a branch.
    EXPECT_NE(file.find(c.size), std::string::npos) << c.arguments[1];
  }
}

TEST(VelmoraRender, LoadsItsPdfWriterOnlyForAPdf) {
  const Programs programs;
  // With the library gone, a PNG that still succeeds shows that it is not loaded at startup.
  std::filesystem::remove(programs.Home() + "/velmora-pdf.so");
  const Outcome png = programs.Render({"-o", "board.png", Italian});
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(programs.Picture("board.png").Problem, "");
  const Outcome pdf = programs.Render({"-o", "board.pdf", Italian});
  EXPECT_NE(pdf.status, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test. What follows the
  // path is the system loader's own wording, which is left unchecked.
  EXPECT_EQ(pdf.err.rfind("velmora: Unable to load the PDF writer: " + programs.Home() +
                              "/velmora-pdf.so: ",
                          0),
            0u)
      << pdf.err;
  EXPECT_FALSE(std::filesystem::exists(programs.Work() / "board.pdf"));
}

TEST(Velmora, HelpAndVersionGoToStandardOutput) {
  const Programs programs;
  // The type is spelled out on the first element because a nested braced list alone gives the
  // compiler nothing to deduce the element type from. "serve --help" has to work in builds without
  // the service too, as this loop is not conditional.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                    {"render", "--help"},
                                                    {"check-font", "--help"},
                                                    {"serve", "--help"},
                                                    {"--version"}}) {
    const Outcome outcome = RunProgram(programs.Velmora(), arguments, programs.Work().Path());
    EXPECT_EQ(outcome.status, 0) << arguments.front();
    EXPECT_EQ(outcome.err, "") << arguments.front();
    EXPECT_FALSE(outcome.out.empty()) << arguments.front();
  }
  EXPECT_NE(RunProgram(programs.Velmora(), {"render", "--help"}, programs.Work().Path())
                .out.find("--arrow-color COLOR"),
            std::string::npos);
  // Compared in full, so this string must change together with the program's version.
  EXPECT_EQ(RunProgram(programs.Velmora(), {"--version"}, programs.Work().Path()).out,
            "velmora 1.0.0\n");
#ifdef VELMORA_WITH_SERVE
  // Checked only in builds with the service: its help must name each of the paths listed below.
  const std::string serve =
      RunProgram(programs.Velmora(), {"serve", "--help"}, programs.Work().Path()).out;
  for (const char* path : {"/board.png", "/board.svg", "/board.pdf", "/game.png", "/health"}) {
    EXPECT_NE(serve.find(path), std::string::npos) << path;
  }
#endif
}

#ifdef VELMORA_WITH_SERVE
TEST(Velmora, ServeWithoutTheServicesProgramBesideItFailsNamingIt) {
  const Programs programs;
  // The service is a separate executable looked for beside velmora. It is removed from this test's
  // copy, and the error must give the full path that was tried.
  const std::string service = programs.Home() + "/velmora-serve";
  std::filesystem::remove(service);
  const Outcome outcome = RunProgram(programs.Velmora(), {"serve"}, programs.Work().Path());
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "velmora serve: Unable to run " + service + ": No such file or directory\n");
}
#endif

TEST(VelmoraCheckFont, ListsEveryCodeAndPassesTheShippedFonts) {
  const Programs programs;
  for (const char* font : {"tolvendi", "tolvendi-serif", "tolvendi-sans", "tolvendi-small"}) {
    const Outcome outcome =
        RunProgram(programs.Velmora(), {"check-font", font}, programs.Work().Path());
    EXPECT_EQ(outcome.status, 0) << font << outcome.err;
    // The group takes the glyph's right edge, and the two back-references require the top edge and
    // the advance to be the same number. A row reading 0 0 1024 1024 and 1024 matches, and so does
    // any other em size, so one pattern serves all four fonts.
    EXPECT_TRUE(std::regex_search(
        outcome.out,
        std::regex("\n0x2B  \\+     yes     yes    yes  yes      yes           0 0 ([0-9]+) "
                   "\\1 +\\1 +empty dark square\n")))
        << outcome.out;
    EXPECT_NE(outcome.out.find(
                  "\n48 of 48 codes velmora2 draws are mapped, 2 of 2 plain edges; 50 of "
                  "50 glyphs fit the em square, 50 have an advance of one em\n"
                  "verdict: a diagram font: every code velmora2 draws is mapped, and "
                  "every glyph fits the em square with an advance of one em\n"),
              std::string::npos)
        << outcome.out;
    // The 48 codes and two plain edges make 50 rows; the other five lines include the summary and
    // the verdict. An extra warning would change the count.
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 55) << outcome.out;
  }
}

TEST(VelmoraCheckFont, FailsAFontThatIsNoDiagramFontAndCountsTheReasons) {
  const Programs programs;
  const std::string fixtures = std::string(VELMORA_SOURCE_DIR) + "/tests/fixtures/";
  // A text font, of the test packages, and a diagram font cut inside its glyphs.
  const std::string text = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string font =
      ReadFile(std::string(VELMORA_SOURCE_DIR) + "/fonts/tolvendi/tolvfont.ttf");
  // Half the file ends inside its table of outlines.
  WriteFile(programs.Work() / "cut.ttf", font.substr(0, font.size() / 2));
  struct Case {
    std::string Font;
    std::vector<std::string> Lines;  // found in the report, the verdict last
  };
  // The counts in the lines follow from each other. With 1 of 48 codes mapped, 47 are unmapped;
  // with 31 of 50 glyphs fitting, 19 leave the em square; with one advance of an em, 49 are wrong.
  // A box from -512 to 1536 in an em of 1024 sticks out by half an em on each side.
  const Case cases[] = {
      {fixtures + "partial.ttf",
       {"0x2A  *     yes     yes    yes  yes      yes           0 0 1024 1024         1024     "
        "empty light square",
        "0x2B  +     no      -      -    -        -             -                     -        "
        "empty dark square",
        "1 of 48 codes velmora2 draws are mapped, 0 of 2 plain edges; 1 of 50 glyphs fit the em "
        "square, 1 has an advance of one em",
        "verdict: not a diagram font: 47 codes velmora2 draws are unmapped"}},
      {fixtures + "geometry.ttf",
       {"0x6F  o     yes     yes    yes  no       yes           -512 -512 1536 1536   1024     "
        "black pawn on a light square",
        "verdict: not a diagram font: 1 glyph leaves the em square"}},
      {"cut.ttf",
       {"0x4B  K     yes     no     -    -        -             -                     -        "
        "white king on a dark square (the file ends before its outline)",
        "verdict: not a diagram font: 14 glyphs velmora2 draws do not load"}},
      {text,
       {"0x70  p     yes     yes    yes  no       no            186 -426 1188 1147    1300     "
        "white pawn",
        "31 of 50 glyphs fit the em square, 1 has an advance of one em",
        "verdict: not a diagram font: 19 glyphs leave the em square, 49 advances are not one em"}},
  };
  for (const Case& c : cases) {
    const Outcome outcome =
        RunProgram(programs.Velmora(), {"check-font", c.Font}, programs.Work().Path());
    // A font that fails still gets its full report on standard output; only the status and the
    // verdict tell it from a good one.
    EXPECT_EQ(outcome.status, 1) << c.Font << outcome.err;
    for (const std::string& line : c.Lines)
      EXPECT_NE(outcome.out.find(line), std::string::npos) << line;
    // The verdict must be the last thing printed, which a search alone would not show.
    EXPECT_TRUE(outcome.out.ends_with(c.Lines.back() + "\n")) << outcome.out;
  }

  // Only the remark about the missing character map is checked here, not the status.
  Outcome outcome = RunProgram(programs.Velmora(), {"check-font", fixtures + "unicode_only.ttf"},
                               programs.Work().Path());
  EXPECT_NE(outcome.out.find("no Apple Roman character map"), std::string::npos) << outcome.out;

  // A sound font would give status 0, so the 1 expected here can come only from the report that
  // could not be written.
  outcome = testing::RunThroughShell("", programs.Velmora(), {"check-font", "tolvendi"},
                                     ">/dev/full", programs.Work().Path());
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "velmora: Unable to write to standard output: No space left on device\n");
}

// A piece set's font, by family name or path: every symbol and where the set
// puts it; a font without the symbols fails naming them, and so does a
// diagram font.
TEST(VelmoraCheckFont, ReportsAPieceSetsFont) {
  const Programs programs;
  const struct {
    // A family name or a path. The system fonts named here must be installed, or their cases fail.
    std::string Font;
    int Status;
    // The escapes are the symbol in UTF-8: U+265E is E2 99 9E. A leading newline ties a text to
    // the start of its line, so "12 of 12" cannot match the tail of a longer number.
    std::vector<std::string> Lines;
  } cases[] = {
      {"DejaVu Sans",
       0,
       {"\nU+265E  \xE2\x99\x9E     black knight  yes     yes  ",
        "\n12 of 12 chess symbols are mapped and have ink\n",
        "\nverdict: a piece set: every chess symbol is drawn, the largest at 0.84 of a square, "
        "each centred\n"}},
      {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", 0, {"\n12 of 12 chess symbols"}},
      {"FreeSans",
       1,
       {"\nU+2654  \xE2\x99\x94     white king    no      no  ", "\n0 of 12 chess symbols",
        "lacks the chess symbols U+2654 (white king)"}},
      {std::string(VELMORA_SOURCE_DIR) + "/fonts/tolvendi/tolvfont.ttf",
       1,
       {"U+265F (black pawn)"}},
  };
  for (const auto& c : cases) {
    const Outcome outcome =
        RunProgram(programs.Velmora(), {"check-font", "--pieces", c.Font}, programs.Work().Path());
    EXPECT_EQ(outcome.status, c.Status) << c.Font << outcome.err;
    for (const std::string& line : c.Lines) {
      EXPECT_NE(outcome.out.find(line), std::string::npos) << c.Font << ": " << line << "\n"
                                                           << outcome.out;
    }
  }
  // A name that matches no family is reported as such on standard error, unlike a font that is
  // found but lacks the symbols, which is named in the report.
  const Outcome unknown = RunProgram(programs.Velmora(), {"check-font", "--pieces", "No Such Face"},
                                     programs.Work().Path());
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "velmora: no font named \"No Such Face\"\n");
}

TEST(VelmoraCheckFont, DrawsASpecimenSheet) {
  const Programs programs;
  const Outcome outcome = RunProgram(
      programs.Velmora(), {"check-font", "tolvendi", "--sheet", "sheet.png", "--size", "32"},
      programs.Work().Path());
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const DecodedPng sheet = programs.Picture("sheet.png");
  ASSERT_EQ(sheet.Problem, "");
  // Ten columns by five rows hold the 50 glyphs at 32 px. These are lower bounds because labels
  // and spacing take further room.
  EXPECT_GE(sheet.Width, 10u * 32);
  EXPECT_GE(sheet.Height, 5u * 32);
  // Black glyphs and labels, red em squares, on white.
  std::set<std::uint32_t> colours;
  // Alpha is left out, so the packed value can be compared with plain RGB constants.
  for (std::size_t i = 0; i < sheet.Rgba.size(); i += 4) {
    colours.insert(std::uint32_t{sheet.Rgba[i]} << 16 | std::uint32_t{sheet.Rgba[i + 1]} << 8 |
                   sheet.Rgba[i + 2]);
  }
  // Only the presence of these colours is required, since smoothed edges add shades in between.
  for (const std::uint32_t colour : {0x000000u, 0xFFFFFFu, 0xDC3C3Cu}) {
    EXPECT_EQ(colours.count(colour), 1u) << std::hex << colour;
  }
  // On standard output, with the report on standard error.
  const Outcome piped = RunProgram(programs.Velmora(),
                                   {"check-font", "tolvendi", "--sheet", "-", "--size", "32"},
                                   programs.Work().Path());
  EXPECT_EQ(piped.status, 0) << piped.err;
  // With the picture on standard output the report has to move to the other stream, as any text
  // mixed in would spoil the PNG. Comparing all bytes with the file from the first run shows that
  // none was.
  EXPECT_TRUE(piped.out == ReadFile(programs.Work() / "sheet.png")) << "the same sheet";
  EXPECT_TRUE(piped.err.starts_with("font ")) << piped.err;
}

}  // namespace
}  // namespace velmora
