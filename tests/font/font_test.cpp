/*
 * Loads fonts by path and from bytes, then checks what is reported for each code against known
 * numbers or against the uncut font. Fit boils a glyph's record down to four flags, so one
 * comparison covers mapping, ink, em box and advance. The failure tests compare the complete error
 * text, and their loads by path run in a child process, so a load that blocks or never ends cannot
 * hang the test run.
 */
#include "velmora/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing::ErrorText;
using testing::RaisedErrorText;

const std::string Fixtures = VELMORA_SOURCE_DIR "/tests/fixtures/";
const std::string Tolvendi = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Stream buffer iterators take the bytes raw, skipping no whitespace. A file that cannot be
  // opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The expected tuples in the tests depend on this order: mapped, ink, fits the em, advance of one
// em.
std::tuple<bool, bool, bool, bool> Fit(const Font& font, std::uint8_t code) {
  const GlyphInfo& glyph = font.Glyph(code);
  return {glyph.Mapped, glyph.Ink, glyph.FitsEm, glyph.OneEmAdvance};
}

TEST(Font, TellsWhetherACodeIsMappedAndHowItsGlyphSitsOnTheEm) {
  const auto geometry = Font::Load(Fixtures + "geometry.ttf");
  EXPECT_TRUE(geometry->HasAppleRoman());
  EXPECT_TRUE(geometry->Scalable());
  EXPECT_EQ(geometry->UnitsPerEm(), 1024);
  EXPECT_EQ(Fit(*geometry, '*'), std::make_tuple(true, true, true, true));
  // The box runs from -512 to 1536 on an em of 1024, half an em too far on each side, yet the
  // advance is exactly 1024. So only the third flag is false.
  EXPECT_EQ(Fit(*geometry, 'o'), std::make_tuple(true, true, false, true)) << "beyond its em";
  EXPECT_EQ(Fit(*geometry, '5'), std::make_tuple(true, false, true, true)) << "an empty glyph fits";
  const GlyphInfo& beyond = geometry->Glyph('o');
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{beyond.XMin, beyond.YMin, beyond.XMax, beyond.YMax, beyond.Advance}),
            (std::array<std::int64_t, 5>{-512, -512, 1536, 1536, 1024}));

  const auto partial = Font::Load(Fixtures + "partial.ttf");
  EXPECT_EQ(Fit(*partial, '*'), std::make_tuple(true, true, true, true));
  EXPECT_EQ(Fit(*partial, '+'), std::make_tuple(false, true, true, true)) << "glyph 0 is measured";

  const auto unicode = Font::Load(Fixtures + "unicode_only.ttf");
  EXPECT_FALSE(unicode->HasAppleRoman());
  EXPECT_TRUE(unicode->Glyph('*').Mapped) << "looked up in the map the face has";
}

TEST(Font, FromBytesIsTheFontOfTheFile) {
  const auto loaded = Font::Load(Fixtures + "geometry.ttf");
  const auto given = Font::FromBytes(FileBytes(Fixtures + "geometry.ttf"), "geometry");
  EXPECT_EQ(given->Name(), "geometry");
  EXPECT_EQ(given->Bytes(), loaded->Bytes());
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(Fit(*given, c), Fit(*loaded, c)) << code;
  }
}

// A font cut short either cannot be loaded at all or says which glyphs
// cannot: never does a glyph load without the ink it has in the whole font.
TEST(Font, AFontCutShortNeverLoadsAGlyphWithoutItsInk) {
  const std::vector<std::uint8_t> whole = FileBytes(Tolvendi);
  const auto full = Font::FromBytes(whole, "whole.ttf");
  int cutsThatLoad = 0;
  // Cuts of 1000, 1500, 2000 bytes and so on end at many different places in the file; the full
  // size itself is never tried.
  for (std::size_t size = 1000; size < whole.size(); size += 500) {
    const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(size));
    std::shared_ptr<const Font> cut;
    try {
      cut = Font::FromBytes(bytes, "cut.ttf");
    } catch (const VelmoraError& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::FileOpen) << size;
      continue;
    }
    ++cutsThatLoad;
    for (int code = 0; code < 256; ++code) {
      const GlyphInfo& glyph = cut->Glyph(static_cast<std::uint8_t>(code));
      EXPECT_EQ(glyph.LoadError.empty(), glyph.Loads) << size << ", code " << code;
      if (glyph.Loads) {
        // Some codes have no ink in the whole font either, so the test compares with it instead of
        // demanding ink.
        EXPECT_EQ(glyph.Ink, full->Glyph(static_cast<std::uint8_t>(code)).Ink)
            << size << ", code " << code;
      }
    }
  }
  // If every cut were refused, the glyph checks above would never run and the test would pass
  // without testing them.
  EXPECT_GT(cutsThatLoad, 0);
}

TEST(Font, SaysWhyAFontCannotBeLoadedAndNeverWaitsForAWriter) {
  using std::chrono_literals::operator""s;
  testing::TempDir dir;
  testing::WriteFile(dir / "notes.ttf", "not a font");
  testing::WriteFile(dir / "empty.ttf", "");
  // A plain open of a FIFO for reading blocks until a writer appears, and none does here.
  ASSERT_EQ(::mkfifo((dir / "f.fifo").c_str(), 0666), 0);
  // Reading /dev/zero never reaches an end, so the load has to refuse it by its type, here through
  // a link.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.ttf");
  const std::pair<std::string, std::string> cases[] = {
      {dir / "missing.ttf", "No such file or directory"},
      {"", "No such file or directory"},
      {dir.Path(), "Is a directory"},
      {dir / "notes.ttf", "unknown file format"},
      {dir / "empty.ttf", "unknown file format"},
      {dir / "f.fifo", "Not a regular file"},
      {dir / "zero.ttf", "Not a regular file"},
  };
  for (const auto& [path, reason] : cases) {
    const std::string raised = testing::RunInChildWithin(
        [&path = path] { return RaisedErrorText([&] { Font::Load(path); }); }, 10s);
    EXPECT_EQ(raised,
              ErrorText(ErrorKind::FileOpen, "Unable to load font \"" + path + "\": " + reason));
  }
}

TEST(Font, SaysSoWhenTheFontMayNotBeRead) {
  testing::TempDir dir;
  const std::string path = dir / "locked.ttf";
  testing::WriteFile(path, "font");
  ::chmod(path.c_str(), 0200);
  // Mode 0200 leaves the owner only the right to write, so opening for reading fails with the
  // reason expected below. Root is not held to these bits, so the outcome depends on the rights
  // the child runs with.
  const std::string raised =
      testing::RunInChild([&] { return RaisedErrorText([&] { Font::Load(path); }); }, true);
  EXPECT_EQ(raised, ErrorText(ErrorKind::FileOpen,
                              "Unable to load font \"" + path + "\": Permission denied"));
}

}  // namespace
}  // namespace velmora
