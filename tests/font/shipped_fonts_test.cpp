/*
 * Checks how a font name and a directory are joined into a path, with one slash between them
 * whether or not the directory ends in one.
 */
#include "velmora/shipped_fonts.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ShippedFonts, AreFoundInTheDirectoryWithOrWithoutItsSlash) {
  for (const char* directory : {"/opt/lib/velmora2", "/opt/lib/velmora2/"}) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(FindFont("tolvendi-sans", directory),
              "/opt/lib/velmora2/fonts/tolvendi-sans/tolvfont-sans.ttf");
    EXPECT_EQ(FindCaptionFont(directory), "/opt/lib/velmora2/fonts/caption/DejaVuSans.ttf");
  }
  // An empty directory gives a relative path, without a leading slash.
  EXPECT_EQ(FindFont("tolvendi", ""), "fonts/tolvendi/tolvfont.ttf");
  EXPECT_EQ(FindFont("nowhere.ttf", "/opt/lib/velmora2"), "nowhere.ttf");
}

}  // namespace
}  // namespace velmora
