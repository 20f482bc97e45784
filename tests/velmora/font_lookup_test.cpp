#include "velmora/font_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A program directory with one font beside it, and a current directory.
class FontLookup : public ::testing::Test {
 protected:
  FontLookup() : home_(program_.Path() + "/") {
    fs::create_directories(home_ + "fonts/tolvendi");
    testing::WriteFile(home_ + "fonts/tolvendi/tolvfont.ttf", "font");
    testing::WriteFile(home_ + "mine.ttf", "font");
    testing::WriteFile(elsewhere_ / "mine.ttf", "font");
  }
  testing::TempDir program_;
  testing::TempDir elsewhere_;
  std::string home_;
};

TEST_F(FontLookup, ShippedNamesAreFoundBesideTheProgram) {
  EXPECT_EQ(FontFileFor("tolvendi", home_), home_ + "fonts/tolvendi/tolvfont.ttf");
  EXPECT_EQ(FontFileFor("tolvendi-serif", home_), home_ + "fonts/tolvendi-serif/tolvfont-serif.ttf");
  EXPECT_EQ(FontFileFor("tolvendi-sans", home_), home_ + "fonts/tolvendi-sans/tolvfont-sans.ttf");
}

TEST_F(FontLookup, PathsAreTakenAsGivenElseBesideTheProgramWhenRelative) {
  const std::string here = elsewhere_ / "mine.ttf";
  EXPECT_EQ(FontFileFor(here, home_), here);
  // Relative paths: against the current directory first (the tests' own has
  // no mine.ttf), then beside the program.
  EXPECT_EQ(FontFileFor("mine.ttf", home_), home_ + "mine.ttf");
  EXPECT_EQ(FontFileFor("missing.ttf", home_), "missing.ttf");
  EXPECT_EQ(FontFileFor("/nowhere/mine.ttf", home_), "/nowhere/mine.ttf");
  EXPECT_EQ(FontFileFor("", home_), "");
  EXPECT_EQ(FontFileFor("TOLVENDI", home_), "TOLVENDI");
}

}  // namespace
}  // namespace velmora
