/*
 * Checks what a FontFace reports about single character codes and how it fails on files it cannot
 * use. Fixture fonts cover mapped, unmapped and empty glyphs, and a face without an Apple Roman
 * map. The failure tests compare the whole error text, including the path and the reason, which
 * the constructor must raise itself.
 */
#include "diagram/font_face.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing::ErrorText;
using testing::RaisedErrorText;

const std::string Fixtures = VELMORA_SOURCE_DIR "/tests/fixtures/";

// Packs the fit as mapped, within the em, advance of one em, in that order, so one comparison
// covers all three and the expected tuples below read the same way.
std::tuple<bool, bool, bool> Fit(const FontFace& face, std::uint8_t code) {
  const GlyphFit fit = face.Inspect(code);
  return {fit.Mapped, fit.FitsEm, fit.OneEmAdvance};
}

TEST(FontFace, TellsWhetherACodeIsMappedAndItsGlyphSitsOnTheEm) {
  const FontFace geometry(Fixtures + "geometry.ttf");
  EXPECT_TRUE(geometry.HasAppleRoman());
  EXPECT_TRUE(geometry.Scalable());
  EXPECT_EQ(Fit(geometry, '*'), std::make_tuple(true, true, true));
  EXPECT_EQ(Fit(geometry, 'o'), std::make_tuple(true, false, true)) << "beyond its em on every side";
  EXPECT_EQ(Fit(geometry, '5'), std::make_tuple(true, true, true)) << "an empty glyph fits";

  const FontFace partial(Fixtures + "partial.ttf");
  EXPECT_EQ(Fit(partial, '*'), std::make_tuple(true, true, true));
  // An unmapped code still gets measurements, so FitsEm and OneEmAdvance say nothing about whether
  // the code exists; Mapped has to be read as well.
  EXPECT_EQ(Fit(partial, '+'), std::make_tuple(false, true, true)) << "glyph 0 is measured";

  const FontFace unicode(Fixtures + "unicode_only.ttf");
  EXPECT_FALSE(unicode.HasAppleRoman());
  EXPECT_TRUE(unicode.Inspect('*').Mapped) << "looked up in the map the face has";
}

TEST(FontFace, SaysWhyAFontCannotBeLoaded) {
  testing::TempDir dir;
  testing::WriteFile(dir / "notes.ttf", "not a font");
  const auto message = [](const std::string& path, const char* reason) {
    return ErrorText(ErrorKind::FileOpen, "Unable to load font \"" + path + "\": " + reason);
  };
  EXPECT_EQ(RaisedErrorText([&] { FontFace face(dir / "missing.ttf"); }),
            message(dir / "missing.ttf", "No such file or directory"));
  EXPECT_EQ(RaisedErrorText([&] { FontFace face(dir.Path()); }), message(dir.Path(), "Is a directory"));
  EXPECT_EQ(RaisedErrorText([&] { FontFace face(dir / "notes.ttf"); }),
            message(dir / "notes.ttf", "unknown file format"));
  EXPECT_EQ(RaisedErrorText([] { FontFace face(""); }), message("", "No such file or directory"));
}

TEST(FontFace, SaysSoWhenTheFontMayNotBeRead) {
  testing::TempDir dir;
  // Mode 0200 lets the owner write but not read. Root is not held back by mode bits, so the
  // expected refusal depends on the child running without such rights.
  const std::string path = dir / "locked.ttf";
  testing::WriteFile(path, "font");
  ::chmod(path.c_str(), 0200);
  // The child hands back the error text and the comparison is made here, in the test's own
  // process.
  const std::string raised =
      testing::RunInChild([&] { return RaisedErrorText([&] { FontFace face(path); }); }, true);
  EXPECT_EQ(raised, ErrorText(ErrorKind::FileOpen,
                              "Unable to load font \"" + path + "\": Permission denied"));
}

}  // namespace
}  // namespace velmora
