// End-to-end runs of the real program, copied with its default font into a
// fresh directory for every case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>

#include "support/child_process.h"
#include "support/fifo_reader.h"
#include "support/png_reader.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::ReadFile;
using testing::RunLimit;
using testing::RunProgram;
using testing::StartProgram;
using testing::WriteFile;

constexpr char Fen[] = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
constexpr char DefaultFont[] = "fonts/tolvendi/tolvfont.ttf";
// A run that finds no settings file saves exactly this text. It is 129 bytes long, the size other
// tests check, and the font path is relative, so it is tried against the working directory first.
constexpr char DefaultSettings[] =
    "[main]\nfont=fonts/tolvendi/tolvfont.ttf\nsize=48\n\n[colors]\nlightsquare=$C6BCB6\n"
    "darksquare=$96897F\nbackground=$E0E2E4\ntext=$625750\n";

// The newline that ends the last line adds no empty entry, so "a\nb\n" gives two lines. An empty
// line in the middle is kept, and empty text gives no lines, so an empty log fails the size
// checks.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A copy of the program with its default font, in a directory of its own.
class Installation {
 public:
  // The path is made canonical because tests compare it with paths the program logs, and the
  // program places its files by the real location of its executable, not by a link to it.
  Installation() : dir_(fs::canonical(temp_.Path()).string()) {
    // The program has to be copied, not run from the build tree: it puts its log, settings and
    // picture next to itself, and cases would share them.
    fs::copy_file(VELMORA_BINARY, Program());
    fs::create_directories(dir_ + "/fonts/tolvendi");
    fs::copy_file(std::string(VELMORA_SOURCE_DIR) + "/" + DefaultFont, dir_ + "/" + DefaultFont);
  }
  const std::string& Dir() const { return dir_; }
  std::string Program() const { return dir_ + "/velmora2"; }
  std::string Companion(const std::string& extension) const {
    return dir_ + "/velmora2" + extension;
  }
  // The file is read anew on each call, so the result shows the latest run only when called after
  // that run has ended.
  std::vector<std::string> LogLines() const { return LinesOf(ReadFile(Companion(".log"))); }
  void WriteSettings(const std::string& text) const { WriteFile(Companion(".ini"), text); }

 private:
  // Must stay declared before dir_, whose initializer reads temp_.Path(); members are initialized
  // in the order of declaration.
  testing::TempDir temp_;
  std::string dir_;
};

// The width in the IHDR chunk of a well-formed PNG file; 0 for anything else.
std::uint32_t PngWidth(const std::string& path) {
  const std::string content = ReadFile(path);
  const auto png = testing::ReadPng(testing::Bytes(content.begin(), content.end()));
  const bool wellFormed = png.SignatureMatches && !png.Truncated && !png.Chunks.empty() &&
                          png.Chunks.front().Type == "IHDR" && png.Chunks.front().CrcMatches;
  // The width is the first big-endian 32-bit field of IHDR. The board with its frame is ten
  // squares a side, so the default square size of 48 gives 480.
  return wellFormed ? testing::BigEndian32(png.Chunks.front().Data, 0) : 0;
}

// The image data of a well-formed PNG file, inflated; empty for anything
// else.
testing::Bytes ImageData(const std::string& path) {
  const std::string content = ReadFile(path);
  const auto png = testing::ReadPng(testing::Bytes(content.begin(), content.end()));
  // With exactly three chunks, the middle one, between IHDR and IEND, holds the whole image data.
  // A picture split over several data chunks would give an empty result.
  if (!png.SignatureMatches || png.Truncated || png.Chunks.size() != 3) return {};
  const testing::Inflated rows = testing::Inflate(png.Chunks[1].Data);
  return rows.Complete ? rows.Data : testing::Bytes();
}

// Used with regex_match, so the whole line must fit. The two free words, the date and the time are
// checked for shape only, since they differ between builds.
const std::regex BannerShape(
    "Velmora 2 \\S+ \\S+ [0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} Linux-x86_64");

std::string FontLine(bool exists, const std::string& path) {
  return std::string("Font file ") + (exists ? "exists" : "does not exist") + ": [" + path + "]";
}

TEST(ProgramRun, FirstAndSecondRunWithoutArguments) {
  Installation installed;
  const Outcome first = RunProgram(installed.Program(), {}, installed.Dir());
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");
  const auto lines = installed.LogLines();
  // Must stop the test here, because the lines are indexed below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(lines[0], BannerShape)) << lines[0];
  EXPECT_EQ(lines[1], "Create settings file: [" + installed.Companion(".ini") + "]");
  EXPECT_EQ(lines[2], FontLine(true, DefaultFont));
  EXPECT_EQ(ReadFile(installed.Companion(".ini")).size(), 129u);
  EXPECT_EQ(PngWidth(installed.Companion(".png")), 480u);

  const Outcome second = RunProgram(installed.Program(), {}, installed.Dir());
  EXPECT_EQ(second.status, 0) << second.err;
  // The second run finds the settings file, so the creation line is gone. Two lines and not five
  // show that the log is emptied at each start, and the equal banner shows that its time is not
  // the time of the run.
  EXPECT_EQ(installed.LogLines(), (std::vector<std::string>{lines[0], lines[2]}));
}

struct ArgumentCase {
  std::vector<std::string> arguments;
  std::vector<std::string> lines;  // after banner, creation and font lines
  std::string picture;             // relative to the program's directory
};

TEST(ProgramRun, ArgumentsChooseThePositionAndThePicture) {
  const std::string fenLine = std::string("FEN: [") + Fen + "]";
  // The second argument is taken only if it ends in ".png", in any case, with a file name in front
  // of it. "x.PnG" passes; "out.png.bak", "out.png " with its trailing space and "dir/.png" fall
  // back to the default picture without a log line. An empty first argument still counts as a
  // given FEN and is logged, and a third argument is ignored.
  const ArgumentCase cases[] = {
      {{}, {}, "velmora2.png"},
      {{""}, {"FEN: []"}, "velmora2.png"},
      {{Fen}, {fenLine}, "velmora2.png"},
      {{Fen, "OUT.PNG"}, {fenLine, "PNG file name: [OUT.PNG]"}, "OUT.PNG"},
      {{Fen, "x.PnG"}, {fenLine, "PNG file name: [x.PnG]"}, "x.PnG"},
      {{Fen, "out.png.bak"}, {fenLine}, "velmora2.png"},
      {{Fen, "out.png "}, {fenLine}, "velmora2.png"},
      {{Fen, "a.png/"}, {fenLine}, "velmora2.png"},
      {{Fen, ".png"}, {fenLine}, "velmora2.png"},
      {{Fen, "dir/.png"}, {fenLine}, "velmora2.png"},
      {{Fen, "b.png", "third.png"}, {fenLine, "PNG file name: [b.png]"}, "b.png"},
  };
  for (const auto& c : cases) {
    Installation installed;
    const Outcome outcome = RunProgram(installed.Program(), c.arguments, installed.Dir());
    // Names the case in failure messages: the second argument if there is one, otherwise the
    // number of arguments, such as "<1>".
    const std::string label =
        c.arguments.size() > 1 ? c.arguments[1] : "<" + std::to_string(c.arguments.size()) + ">";
    EXPECT_EQ(outcome.status, 0) << label << outcome.err;
    EXPECT_EQ(outcome.out, "") << label;
    auto lines = installed.LogLines();
    ASSERT_GE(lines.size(), 3u) << label;
    // Drops the banner, creation and font lines, which the first test covers. The check above
    // keeps the erase within the vector.
    lines.erase(lines.begin(), lines.begin() + 3);
    EXPECT_EQ(lines, c.lines) << label;
    EXPECT_EQ(PngWidth(installed.Dir() + "/" + c.picture), 480u) << label;
    // The iterator does not descend, so the fonts directory counts once. A fixed count also
    // catches a default picture written in addition to the one named by the argument.
    const auto entries =
        std::distance(fs::directory_iterator(installed.Dir()), fs::directory_iterator());
    EXPECT_EQ(entries, 5) << label << ": program, fonts, log, settings and one picture";
  }
}

TEST(ProgramRun, FontIsLookedUpOnceMoreNextToTheProgram) {
  Installation installed;
  testing::TempDir elsewhere;
  // The working directory holds no fonts, so the relative path fails there and is found only
  // behind the program's directory. Both lookups are logged, which makes four lines with the
  // banner and the creation line.
  const Outcome outcome = RunProgram(installed.Program(), {}, elsewhere.Path());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const auto lines = installed.LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], FontLine(false, DefaultFont));
  EXPECT_EQ(lines[3], FontLine(true, installed.Dir() + "/" + DefaultFont));
}

TEST(ProgramRun, MissingFontsAreLoggedAndTheRunGoesOn) {
  // The program's directory is put in front even of an absolute path.
  for (const std::string font : {"/nonexistent/font.ttf", ""}) {
    Installation installed;
    installed.WriteSettings("[main]\nfont=" + font + "\n");
    const Outcome outcome = RunProgram(installed.Program(), {}, installed.Dir());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto lines = installed.LogLines();
    ASSERT_EQ(lines.size(), 4u) << font;
    EXPECT_EQ(lines[1], FontLine(false, font));
    // For the empty font name this path is the program's directory with a slash at the end. That
    // directory is there, yet the line must say "does not exist": a directory is no font file.
    EXPECT_EQ(lines[2], FontLine(false, installed.Dir() + "/" + font));
    EXPECT_EQ(lines[3], "Font file not found");
    EXPECT_EQ(PngWidth(installed.Companion(".png")), 480u);
  }
}

TEST(ProgramRun, CompanionsFollowTheLinkTarget) {
  Installation installed;
  testing::TempDir elsewhere;
  const std::string link = elsewhere / "diagram";
  fs::create_symlink(installed.Program(), link);
  const Outcome outcome = RunProgram(link, {}, elsewhere.Path());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Four lines, because the relative font path is first missed in the working directory and then
  // found next to the link's target.
  EXPECT_EQ(installed.LogLines().size(), 4u);
  EXPECT_EQ(ReadFile(installed.Companion(".ini")).size(), 129u);
  EXPECT_EQ(PngWidth(installed.Companion(".png")), 480u);
  EXPECT_FALSE(fs::exists(elsewhere / "diagram.log"));
}

// A header with an address, one line with kind and message, at least one indented address and an
// empty line at the end. The addresses are matched by shape because they change from build to
// build.
const std::regex ReportShape(
    "An unhandled exception occurred at \\$[0-9A-F]{16}:\n"
    "[A-Za-z]+: [^\n]*\n"
    "(  \\$[0-9A-F]{16}\n)+"
    "\n");

// The message is the second line of the report. Shorter text gives an empty string, so that a
// comparison fails instead of reading past the end.
std::string ReportMessage(const std::string& report) {
  const auto lines = LinesOf(report);
  return lines.size() > 1 ? lines[1] : "";
}

TEST(ProgramRun, AnUnwritableProgramDirectoryStopsTheRunAtOnce) {
  Installation installed;
  ::chmod(installed.Dir().c_str(), 0555);
  // The log is the first file the program creates, so its error ends the run before settings or
  // picture are touched. The directory is made writable again before the checks, since its entries
  // could not be deleted otherwise.
  const Outcome outcome = RunProgram(installed.Program(), {}, installed.Dir(), true);
  ::chmod(installed.Dir().c_str(), 0755);
  // Every run that ends with a report exits with 217.
  EXPECT_EQ(outcome.status, 217);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(std::regex_match(outcome.err, ReportShape)) << outcome.err;
  EXPECT_EQ(ReportMessage(outcome.err), "InputOutputError: Access denied");
  EXPECT_FALSE(fs::exists(installed.Companion(".ini")));
  EXPECT_FALSE(fs::exists(installed.Companion(".png")));
}

TEST(ProgramRun, FailuresEndWithTheReportAndKeepTheLog) {
  struct FailureCase {
    std::string settings;
    std::vector<std::string> arguments;
    std::string message;
    // Shows how far the run got. A bad color stops it after the banner (1), a bad size after the
    // font line as well (2), and an uncreatable picture after the FEN and file name lines too (4).
    // There is no creation line, as the settings file exists beforehand, even if empty.
    std::size_t logLines;
  };
  const FailureCase cases[] = {
      {"[colors]\nlightsquare=red\n", {}, "ConversionError: \"red\" is an invalid integer", 1},
      {"[main]\nsize=0\n", {}, "RangeError: Square size 0 is out of range 1 to 3276", 2},
      {"",
       {Fen, "missing/out.png"},
       "FileCreationError: Unable to create file \"missing/out.png\": No such file or directory",
       4},
  };
  for (const auto& c : cases) {
    Installation installed;
    installed.WriteSettings(c.settings);
    const Outcome outcome = RunProgram(installed.Program(), c.arguments, installed.Dir());
    EXPECT_EQ(outcome.status, 217) << c.message;
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(std::regex_match(outcome.err, ReportShape)) << outcome.err;
    EXPECT_EQ(ReportMessage(outcome.err), c.message);
    EXPECT_EQ(installed.LogLines().size(), c.logLines) << c.message;
    EXPECT_FALSE(fs::exists(installed.Companion(".png"))) << c.message;
    EXPECT_EQ(ReadFile(installed.Companion(".ini")), c.settings) << "never rewritten";
  }
}

// Started with standard error closed, the log took its number and the
// report of a failure went into the log.
TEST(ProgramRun, AClosedStandardDescriptorIsNoFileOfTheRun) {
  Installation installed;
  installed.WriteSettings("[colors]\nlightsquare=red\n");
  // An open takes the lowest free descriptor number, so with 2 closed the next file opened could
  // become standard error. The single banner line in the log and the unchanged settings show that
  // no report text reached either file.
  const Outcome outcome =
      testing::RunThroughShell("", installed.Program(), {}, "2>&-", installed.Dir());
  EXPECT_EQ(outcome.status, 217);
  EXPECT_EQ(installed.LogLines().size(), 1u) << ReadFile(installed.Companion(".log"));
  EXPECT_EQ(ReadFile(installed.Companion(".ini")), "[colors]\nlightsquare=red\n");
}

// First runs started together in a fresh directory all find the settings
// file missing and save it. Whichever fail on a lock another run holds, the
// file is missing or whole whenever it is read, and whole in the end.
TEST(ProgramRun, FirstRunsStartedTogetherLeaveTheSettingsFileWhole) {
  constexpr int Rounds = 5;
  constexpr int Runs = 30;
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Installation installed;
    const std::string settings = installed.Companion(".ini");
    testing::TempDir capture;
    // A reader of this pipe sees end of file only when the last write end is closed. The parent
    // closes its own after the last start, which lets the runs set off together.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> running;
    for (int i = 0; i < Runs; ++i) {
      const std::string name = std::to_string(i);
      running.push_back(StartProgram(installed.Program(), {}, installed.Dir(), capture / name,
                                     capture / (name + ".err"), false, gate));
    }
    ::close(gate[0]);
    ::close(gate[1]);

    int reads = 0;
    int partial = 0;
    std::string seen;
    int succeeded = 0;
    const auto deadline = std::chrono::steady_clock::now() + RunLimit;
    // Polls without a pause so that many reads fall into the time when runs are saving the file.
    // The deadline covers the whole round, not each run.
    while (!running.empty() && std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(settings)) {
        const std::string text = ReadFile(settings);
        ++reads;
        if (text != DefaultSettings) {
          ++partial;
          seen = text;
        }
      }
      // waitpid returns 0 while a run goes on, which keeps it in the list. A finished run is
      // reaped and removed at once, so no process id is waited for twice.
      std::erase_if(running, [&succeeded](pid_t run) {
        int status = 0;
        if (::waitpid(run, &status, WNOHANG) != run) return false;
        succeeded += WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return true;
      });
    }
    // What is left after the deadline is killed and reaped, but stays in the list so that the next
    // check can report how many hung.
    for (const pid_t run : running) {
      ::kill(run, SIGKILL);
      ::waitpid(run, nullptr, 0);
    }
    EXPECT_TRUE(running.empty()) << running.size() << " runs did not end";
    EXPECT_EQ(partial, 0) << "of " << reads << " reads; one found:\n" << seen;
    EXPECT_EQ(ReadFile(settings), DefaultSettings);
    for (int i = 0; i < Runs; ++i) {
      const std::string err = ReadFile(capture / (std::to_string(i) + ".err"));
      if (err.empty()) continue;
      // This is the system's text for EAGAIN, which a refused lock gives. Runs may fail that way,
      // but in no other.
      EXPECT_NE(ReportMessage(err).find(": Resource temporarily unavailable"), std::string::npos)
          << "a run failed on something else than a lock:\n"
          << err;
    }
    // All runs may have lost to a lock, so a picture is demanded only if one ended with status 0.
    if (succeeded > 0) {
      EXPECT_EQ(PngWidth(installed.Companion(".png")), 480u);
    }
  }
}

// A FIFO as settings file blocked the run for good, and a link to /dev/zero
// was read until memory ran out; the runs are bounded by a time limit here.
TEST(ProgramRun, ASettingsFileThatIsNoRegularFileStopsTheRunAtOnce) {
  for (const bool fifo : {true, false}) {
    const std::string kind = fifo ? "FIFO" : "link to /dev/zero";
    Installation installed;
    const std::string settings = installed.Companion(".ini");
    if (fifo) {
      ASSERT_EQ(::mkfifo(settings.c_str(), 0666), 0);
    } else {
      fs::create_symlink("/dev/zero", settings);
    }
    const Outcome outcome =
        RunProgram(installed.Program(), {}, installed.Dir(), false, std::chrono::seconds(10));
    EXPECT_EQ(outcome.status, 217) << kind << ": " << outcome.err;
    EXPECT_TRUE(std::regex_match(outcome.err, ReportShape)) << outcome.err;
    // Both kinds must give the same message, so the file's type is checked before its content is
    // read.
    EXPECT_EQ(ReportMessage(outcome.err),
              "FileOpenError: Unable to open file \"" + settings + "\": Not a regular file")
        << kind;
    EXPECT_FALSE(fs::exists(installed.Companion(".png"))) << kind;
  }
}

// A font that is a FIFO blocked the run for good. Now it is a font that
// cannot be loaded: the picture is the background alone, as for a missing
// font, and the run ends with status 0.
TEST(ProgramRun, APictureFifoIsWrittenInPlaceOnlyWhileItIsRead) {
  // Writes the same picture four times: to a regular file for reference, then to a FIFO with no
  // reader, with one that leaves early and with one that reads to the end.
  Installation installed;
  // A picture larger than a pipe holds, so that a reader leaving early
  // finds the program still writing.
  installed.WriteSettings("[main]\nfont=" + std::string(DefaultFont) + "\nsize=400\n");
  ASSERT_EQ(RunProgram(installed.Program(), {Fen, "regular.png"}, installed.Dir()).status, 0);
  const std::string reference = ReadFile(installed.Dir() + "/regular.png");
  // A Linux pipe holds 65,536 bytes by default. With more than 100,000 to write, the program
  // cannot have handed over everything when the reader leaves after 100.
  ASSERT_GT(reference.size(), 100'000u);
  const std::string fifo = installed.Dir() + "/fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const auto run = [&] {
    return RunProgram(installed.Program(), {Fen, "fifo.png"}, installed.Dir(), false,
                      std::chrono::seconds(60));
  };

  const Outcome unread = run();
  EXPECT_EQ(unread.status, 217);
  EXPECT_NE(unread.err.find("FileCreationError: Unable to create file \"fifo.png\": no process "
                            "reads the FIFO\n"),
            std::string::npos)
      << unread.err;
  {
    // Writing to a pipe without readers raises SIGPIPE, which by default kills the process
    // silently. The expected message requires that the failed write is reported instead.
    testing::FifoReader quitter(fifo, 100);
    const Outcome cut = run();
    EXPECT_EQ(cut.status, 217);
    EXPECT_NE(cut.err.find("WriteError: Stream write error\n"), std::string::npos) << cut.err;
    EXPECT_EQ(quitter.Received().size(), 100u);
  }
  {
    // The reader must exist before the run starts, or the run would fail like the unread one.
    testing::FifoReader reader(fifo);
    const Outcome whole = run();
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(reader.Received(), reference);
  }
  // The picture went into the FIFO itself; a new file renamed over the name would have replaced
  // it.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(ProgramRun, AFontThatIsNoRegularFileDrawsNothingAndTheRunGoesOn) {
  Installation fontless;
  fontless.WriteSettings("[main]\nfont=/nonexistent/font.ttf\n");
  ASSERT_EQ(RunProgram(fontless.Program(), {}, fontless.Dir()).status, 0);
  const testing::Bytes background = ImageData(fontless.Companion(".png"));
  // ImageData returns nothing for a bad file, and two empty results would compare equal below.
  ASSERT_FALSE(background.empty());

  for (const bool fifo : {true, false}) {
    const std::string kind = fifo ? "FIFO" : "link to /dev/zero";
    Installation installed;
    const std::string font = installed.Dir() + "/special.ttf";
    if (fifo) {
      ASSERT_EQ(::mkfifo(font.c_str(), 0666), 0);
    } else {
      fs::create_symlink("/dev/zero", font);
    }
    installed.WriteSettings("[main]\nfont=" + font + "\n");
    const Outcome outcome =
        RunProgram(installed.Program(), {}, installed.Dir(), false, std::chrono::seconds(10));
    EXPECT_EQ(outcome.status, 0) << kind << ": " << outcome.err;
    EXPECT_EQ(outcome.err, "") << kind;
    const auto lines = installed.LogLines();
    // Only the banner and one font line: the settings file exists, and the absolute path is found
    // at the first lookup. The log says "exists" although the font cannot be loaded.
    ASSERT_EQ(lines.size(), 2u) << kind;
    EXPECT_EQ(lines[1], FontLine(true, font));
    EXPECT_EQ(ImageData(installed.Companion(".png")), background) << kind;
  }
}

}  // namespace
}  // namespace velmora
