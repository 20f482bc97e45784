/*
 * Checks how settings text is parsed, looked up, changed, rendered and stored. A table of small
 * texts fixes the reading rules through ParseIniText and ReadIniText; further tests change a
 * parsed file with SetIniValue and compare its rendering, then take it through WriteIniFile and
 * ReadIniFile in a temporary directory. Look-ups see just the first section and first key of a
 * name, while the file keeps later ones and renders them again. The last test measures memory in a
 * child process.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Passed as the fallback of look-ups, so that a missing key can be told from one with an empty
// value.
constexpr char Default[] = "<default>";

// UTF-16 text with its byte-order mark, in either byte order.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // U+20AC has the high byte 20 and the low byte AC, so little-endian text gets AC 20. The
    // braces build a string of exactly two bytes, which keeps the zero high byte of ASCII letters.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// One reading rule: looking up Key in Section of Text must give Expected. Rule describes the case
// in test output.
struct LookupCase {
  const char* Rule;
  std::string Text;
  std::string Section;
  std::string Key;
  std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.Rule; }

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsTheValueByTheReadingRules) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(ReadIniText(ParseIniText(c.Text), c.Section, c.Key, Default), c.Expected);
}

// Some cases turn on details. Trimming takes control bytes up to 037 but stops at 177, so the 002
// behind it survives. Quotes go only as a matching pair, and a lone quote is not a pair. A header
// followed by a comment is no header, so the keys below it belong to the section before. A lone
// surrogate becomes U+FFFD, which is EF BF BD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    ReadingRules, IniLookupTest,
    ::testing::Values(
        LookupCase{"plain", "[main]\nfont=a.ttf\n", "main", "font", "a.ttf"},
        LookupCase{"section and key in other cases", "[MAIN]\nFont=a\n", "main", "FONT", "a"},
        LookupCase{"only ASCII letters fold", "[m\xC3\x84in]\nk=a\n", "m\xC3\xA4in", "k", Default},
        LookupCase{"blanks around key, = and value", "[main]\n  font \t=  a b  \n", "main", "font",
                   "a b"},
        LookupCase{"control bytes trimmed", "[main]\n\001font\037=\177\002a\001\n", "main", "font",
                   "\177\002a"},
        LookupCase{"bytes above 127 are not blanks", "[main]\nfont=\xA0x\xA0\n", "main", "font",
                   "\xA0x\xA0"},
        LookupCase{"header with blanks around", "  [main]\t\nfont=a\n", "main", "font", "a"},
        LookupCase{"name inside brackets not trimmed", "[ main ]\nfont=a\n", "main", "font",
                   Default},
        LookupCase{"name with blanks found as written", "[ main ]\nfont=a\n", " main ", "font",
                   "a"},
        LookupCase{"double quotes removed", "[main]\nfont=\"a b\"\n", "main", "font", "a b"},
        LookupCase{"single quotes removed", "[main]\nfont='a'\n", "main", "font", "a"},
        LookupCase{"blanks inside quotes kept", "[main]\nfont=\" a \"\n", "main", "font", " a "},
        LookupCase{"quote at one end kept", "[main]\nfont=\"a\n", "main", "font", "\"a"},
        LookupCase{"quote at the other end kept", "[main]\nfont=a'\n", "main", "font", "a'"},
        LookupCase{"different quotes kept", "[main]\nfont=\"a'\n", "main", "font", "\"a'"},
        LookupCase{"lone quote kept", "[main]\nfont=\"\n", "main", "font", "\""},
        LookupCase{"empty quotes give empty", "[main]\nfont=''\n", "main", "font", ""},
        LookupCase{"only one pair removed", "[main]\nfont=\"\"a\"\"\n", "main", "font", "\"a\""},
        LookupCase{"empty value stays empty", "[main]\nfont=\n", "main", "font", ""},
        LookupCase{"missing key gives default", "[main]\nsize=1\n", "main", "font", Default},
        LookupCase{"missing section gives default", "[colors]\nfont=a\n", "main", "font", Default},
        LookupCase{"empty file gives default", "", "main", "font", Default},
        LookupCase{"split at the first =", "[main]\nfont=a=b\n", "main", "font", "a=b"},
        LookupCase{"; inside a value kept", "[main]\nfont=a ;b\n", "main", "font", "a ;b"},
        LookupCase{"second section of a name ignored", "[main]\nfont=a\n[main]\nfont=b\nsize=1\n",
                   "main", "size", Default},
        LookupCase{"first section of a name wins", "[main]\nfont=a\n[Main]\nfont=b\n", "main",
                   "font", "a"},
        LookupCase{"second key of a name ignored", "[main]\nfont=a\nFONT=b\n", "main", "font", "a"},
        LookupCase{"first key wins even when empty", "[main]\nfont=\nfont=b\n", "main", "font", ""},
        LookupCase{"keys before the first header ignored", "font=a\n[main]\nsize=1\n", "main",
                   "font", Default},
        LookupCase{"comment line never found", "[main]\n;font=a\nfont=b\n", "main", "font", "b"},
        LookupCase{"names beginning with ; match nothing", "[main]\n;font=a\n", "main", ";font",
                   Default},
        LookupCase{"section names beginning with ; match nothing", "[;main]\nfont=a\n", ";main",
                   "font", Default},
        LookupCase{"line without = never found", "[main]\nfont\nfont=b\n", "main", "font", "b"},
        LookupCase{"empty key never found", "[main]\n=a\n", "main", "", Default},
        LookupCase{"empty section name never found", "[]\nfont=a\n", "", "font", Default},
        LookupCase{"blank lines skipped", "\n\n[main]\n \t \n\nfont=a\n\n", "main", "font", "a"},
        LookupCase{"CR LF line ends", "[main]\r\nsize=1\r\nfont=a\r\n", "main", "font", "a"},
        LookupCase{"CR line ends", "[main]\rsize=1\rfont=a\r", "main", "font", "a"},
        LookupCase{"CR CR is two line ends", "[main]\r\rfont=a\r\r", "main", "font", "a"},
        LookupCase{"last line without line end", "[main]\nfont=a", "main", "font", "a"},
        LookupCase{"header with comment counts in section before",
                   "[main]\nsize=1\n[colors] ; note\nfont=b\n", "main", "font", "b"},
        LookupCase{"header with comment is no section", "[main]\n[colors] ; note\ntext=1\n",
                   "colors", "text", Default},
        LookupCase{"header with comment before any section ignored", "[main] ;x\nfont=a\n", "main",
                   "font", Default},
        LookupCase{"UTF-8 mark removed", "\xEF\xBB\xBF[main]\nfont=a\n", "main", "font", "a"},
        LookupCase{"UTF-16 LE converted", Utf16(u"[main]\r\nfont=\u00E9\u20AC\r\n", false), "main",
                   "font", "\xC3\xA9\xE2\x82\xAC"},
        LookupCase{"UTF-16 BE converted", Utf16(u"[main]\nfont=\u00E9\n", true), "main", "font",
                   "\xC3\xA9"},
        LookupCase{"UTF-16 surrogate pair", Utf16(u"[main]\nfont=\U0001F600\n", false), "main",
                   "font", "\xF0\x9F\x98\x80"},
        LookupCase{"UTF-16 lone surrogate", Utf16(u"[main]\nfont=a\xD800z\n", true), "main", "font",
                   "a\xEF\xBF\xBDz"},
        LookupCase{"no mark: bytes as they are", "[main]\nfont=\xFF\xFE\n", "main", "font",
                   "\xFF\xFE"}));

TEST(IniFileTest, KeepsSectionsAndEntriesInFileOrder) {
  const IniFile file = ParseIniText("[b]\nk = v\n;note\nbare\n[a]\n[b]\nk=w\n");
  const std::vector<IniSection> sections = IniSections(file);
  // Both sections named b are kept, although a look-up would see just the first.
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].Name, "b");
  EXPECT_EQ(sections[1].Name, "a");
  EXPECT_TRUE(sections[1].Entries.empty());
  EXPECT_EQ(sections[2].Entries.size(), 1u);
  // Rendering drops the blanks around = and puts an empty line between sections; the comment and
  // the line without = come back as they were.
  EXPECT_EQ(RenderIniText(file), "[b]\nk=v\n;note\nbare\n\n[a]\n\n[b]\nk=w\n");
}

TEST(IniFileTest, RendersHeadersKeysAndOneEmptyLineBetweenSections) {
  IniFile file;
  // A file without sections renders to nothing, not even a line end.
  EXPECT_EQ(RenderIniText(file), "");
  SetIniValue(file, "main", "font", "f");
  EXPECT_EQ(RenderIniText(file), "[main]\nfont=f\n");
  SetIniValue(file, "main", "size", "48");
  // The empty line is put before a further section, not after the last one, so the text ends with
  // a single line end.
  SetIniValue(file, "colors", "text", "$625750");
  EXPECT_EQ(RenderIniText(file), "[main]\nfont=f\nsize=48\n\n[colors]\ntext=$625750\n");
}

TEST(IniFileTest, SetReplacesTheFirstMatchAndAddsWhatIsMissing) {
  IniFile file = ParseIniText("[x]\n[MAIN]\nFont=a\nfont=b\n[main]\nsize=1\n");
  // The first match is Font in [MAIN]: it takes the new value and keeps its spelling, and the
  // second font stays as it was.
  SetIniValue(file, "main", "font", "c");
  // The first section of that name has no size, so one is added there. Changing the size in the
  // later [main] would have no effect, since look-ups never get that far.
  SetIniValue(file, "main", "size", "2");
  SetIniValue(file, "colors", "text", "3");
  EXPECT_EQ(RenderIniText(file),
            "[x]\n\n[MAIN]\nFont=c\nfont=b\nsize=2\n\n[main]\nsize=1\n\n[colors]\ntext=3\n");
}

TEST(IniFileTest, ReadsNoSectionsFromAMissingPathOrADirectory) {
  const TempDir dir;
  EXPECT_TRUE(IniSections(ReadIniFile(dir / "missing.ini")).empty());
  // Joining an empty name gives the path of the directory itself, which can be opened but not read
  // as a file; like a missing file, it counts as empty settings.
  EXPECT_TRUE(IniSections(ReadIniFile(dir / "")).empty());
}

TEST(IniFileTest, ReadsWhatItWrote) {
  const TempDir dir;
  IniFile file;
  SetIniValue(file, "main", "font", "a b");
  WriteIniFile(dir / "s.ini", file);
  EXPECT_EQ(ReadIniText(ReadIniFile(dir / "s.ini"), "main", "font", Default), "a b");
}

TEST(IniFileTest, EmptiesALongerFileBeforeWriting) {
  const TempDir dir;
  // 500 bytes against the 8 written below: if the file were not emptied first, the old tail would
  // follow the new text.
  WriteFile(dir / "s.ini", std::string(500, 'x'));
  IniFile file;
  SetIniValue(file, "a", "k", "v");
  WriteIniFile(dir / "s.ini", file);
  EXPECT_EQ(ReadFile(dir / "s.ini"), "[a]\nk=v\n");
}

TEST(IniFileTest, CreatesEveryMissingDirectoryLevelAndTheFileLessTheUmask) {
  const testing::ScopedUmask mask(027);
  const TempDir dir;
  // Three levels are missing, and the doubled slash must not count as a level of its own.
  const std::string path = dir / "a/b//c/s.ini";
  WriteIniFile(path, ParseIniText("[a]\nk=v\n"));
  EXPECT_EQ(ReadFile(path), "[a]\nk=v\n");
  // Directories ask for 0777 and files for 0666; less 027 that leaves 0750 and 0640.
  EXPECT_EQ(ModeOf(dir / "a"), 0750u);
  EXPECT_EQ(ModeOf(dir / "a/b/c"), 0750u);
  EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(IniFileTest, FailsWhenADirectoryLevelIsAFile) {
  const TempDir dir;
  WriteFile(dir / "plain", "x");
  // The level in the way is plain, but the message names the whole directory path that was wanted,
  // with its closing slash.
  EXPECT_VELMORA_ERROR(WriteIniFile(dir / "plain/sub/s.ini", IniFile{}), ErrorKind::InputOutput,
                       "Could not create directory \"" + (dir / "plain/sub/") + "\"");
}

// The peak resident memory of this process in KiB, from /proc/self/status;
// -1 when it cannot be read.
long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The label takes six characters; stol skips the blanks after it and stops before the unit.
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Makes the peak the present resident memory.
bool ResetPeakMemory() {
  // On Linux, writing 5 to this file resets the peak resident size of the process.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // The stream buffers the digit, so a refused write may show only when it is closed; the result
  // has to be read after that. A failed open is reported the same way.
  clear.close();
  return !clear.fail();
}

// A file of short lines took some 30 times its size when every line became
// entries of their own strings; now it is held about once, beside the bytes
// read. The peak is measured in a child, which has nothing else to do.
TEST(IniFileTest, AFileOfShortLinesTakesAboutTwiceItsSizeToRead) {
  using std::chrono_literals::operator""s;
  const TempDir dir;
  const std::string path = dir / "s.ini";
  std::string text = "[main]\n";
  // Four million lines of 4 bytes and the 7-byte header make 16,000,007 bytes, or 15,625 KiB.
  // Lines this short make any cost per line stand out.
  for (int i = 0; i < 4'000'000; ++i) text += "k=v\n";
  WriteFile(path, text);
  const std::size_t fileKiB = text.size() / 1024;
  // Gives the text's memory back before the child starts, so that it is not part of what the child
  // begins with. Clearing the string would keep its capacity.
  text = std::string();

  const std::string grown = testing::RunInChildWithin(
      [&] {
        // The reset must come before the first reading; otherwise an earlier, higher peak could
        // hide what the reading adds.
        if (!ResetPeakMemory()) return std::string("no reset");
        const long before = PeakMemoryKiB();
        const IniFile file = ReadIniFile(path);
        // Being a peak, this also counts buffers that ReadIniFile has already freed, not just what
        // the parsed file still holds.
        const long after = PeakMemoryKiB();
        // The child answers in text, either a number or one of two phrases that say why there is
        // none.
        return before < 0 || after < 0 ? std::string("no peak") : std::to_string(after - before);
      },
      120s);
  // Where /proc does not allow the measurement, the test is skipped, since that says nothing about
  // the reader.
  if (grown == "no reset" || grown == "no peak") {
    GTEST_SKIP() << "the peak memory cannot be measured here: " << grown;
  }
  // Other text means the child did not finish its measurement. Stopping here shows that text,
  // where stol would throw on it.
  ASSERT_EQ(grown.find_first_not_of("-0123456789"), std::string::npos) << grown;
  // Three times the file size, 46,875 KiB here, leaves room above the expected two, yet is far
  // below what separate strings for each line would take.
  EXPECT_LE(std::stol(grown), static_cast<long>(3 * fileKiB))
      << "KiB more at the peak, for a file of " << fileKiB << " KiB";
}

}  // namespace
}  // namespace velmora
