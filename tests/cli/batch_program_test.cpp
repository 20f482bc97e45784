// velmora batch run as a program: the pictures of a list, its failures,
// shards, a batch finished after a kill, and the pictures beside velmora
// render's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/batch_command.h"
#include "support/child_process.h"
#include "support/installed_programs.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::Programs;
using testing::ReadFile;
using testing::RunProgram;
using testing::WriteFile;

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The pictures in a directory: name to bytes, temporary files included.
std::map<std::string, std::string> FilesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  // Reads the top level only and throws when the directory is missing. The map sorts by name, so
  // comparing two of them compares names and bytes together.
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

// Lines named p0, p1, ..., each with a white pawn on another file of the
// second rank.
std::string ListOf(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    const int file = i % 8;
    const std::string rank2 =
        (file > 0 ? std::to_string(file) : "") + "P" + (file < 7 ? std::to_string(7 - file) : "");
    list += "p" + std::to_string(i) + "\t8/8/8/8/8/8/" + rank2 + "/K6k w - - 0 " +
            std::to_string(i + 1) + "\n";
  }
  return list;
}

// Runs in the work directory, so list and output names in the arguments can be relative to it. The
// arguments are taken by value, which leaves the caller's vector without the added word.
Outcome Batch(const Programs& programs, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "batch");
  return RunProgram(programs.Velmora(), arguments, programs.Work().Path());
}

TEST(VelmoraBatch, DrawsEveryLineAndReportsTheBadOnesByLine) {
  const Programs programs;
  WriteFile(programs.Work() / "list.txt",
            std::string(Start) +
                "\n"
                "# openings\n"
                "\n"
                "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\";\n"
                "italian\tr1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4\n"
                "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
                "italian\t8/8/8/8/8/8/8/K6k w - - 0 1\n"
                "../up\t8/8/8/8/8/8/8/K6k w - - 0 1\n"
                "4k3/8/8/8/8/8/8/4K3 w - - -1 1\n"
                "tabs\t4k3/8/8/8/8/8/8/4K3\tw\t-\t-\t0\t1\n");
  const Outcome outcome = Batch(programs, {"list.txt", "-d", "out/pictures", "-s", "16"});
  // Failed lines make the status 1 although the other pictures were written.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  // Workers report as they finish: the failures in any order, the summary last.
  std::vector<std::string> lines;
  std::istringstream err(outcome.err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  // Must stop the test on a mismatch, because the sort and the indices below rely on four lines.
  ASSERT_EQ(lines.size(), 4u) << outcome.err;
  // Only the failures are sorted; the summary has to be last already. Text order equals line order
  // here because the line numbers have one digit.
  std::sort(lines.begin(), lines.begin() + 3);
  EXPECT_EQ(lines[0], "list.txt:6: invalid FEN: rank 7 has 9 squares");
  EXPECT_EQ(lines[1], "list.txt:7: the name \"italian\" is taken by an earlier line");
  EXPECT_EQ(lines[2],
            "list.txt:9: invalid FEN: the halfmove clock is '-1', not a non-negative number");
  EXPECT_TRUE(std::regex_match(
      lines[3], std::regex("written 5, skipped 0, failed 3 in [0-9.]+ s, [0-9]+ diagrams/s")))
      << lines[3];
  const auto files = FilesIn(programs.Work() / "out/pictures");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    names.push_back(name);
    EXPECT_EQ(programs.Picture("out/pictures/" + name).Problem, "") << name;
  }
  // The map yields byte order: digits, capitals, underscore, small letters. "../up" became
  // "_._up", and in the "tabs" line only the first tab ended the name while the later ones
  // separate the FEN fields.
  EXPECT_EQ(names, (std::vector<std::string>{"000001.png", "WAC.001.png", "_._up.png",
                                             "italian.png", "tabs.png"}));
  // The picture is ten cells a side, so 16 pixels a square give 160.
  EXPECT_EQ(programs.Picture("out/pictures/italian.png").Width, 160u);
}

TEST(VelmoraBatch, ShardsTogetherWriteEveryPictureOnceWithTheBytesOfOneBatch) {
  const Programs programs;
  WriteFile(programs.Work() / "list.txt", "# a list\n" + ListOf(20));
  // The unsharded run is the reference for the shards below.
  ASSERT_EQ(Batch(programs, {"list.txt", "-d", "whole", "-s", "8", "-q"}).status, 0);
  std::size_t written = 0;
  for (int k = 0; k < 3; ++k) {
    const Outcome shard = Batch(programs, {"list.txt", "-d", "sharded", "-s", "8", "--shard",
                                           std::to_string(k) + "/3"});
    EXPECT_EQ(shard.status, 0) << shard.err;
    std::smatch count;
    ASSERT_TRUE(std::regex_search(shard.err, count, std::regex("written ([0-9]+), skipped 0")));
    // The shards share one directory, where a picture drawn twice would merely be overwritten.
    // Only the sum of the reported counts shows that each was drawn once.
    written += std::stoul(count[1]);
  }
  EXPECT_EQ(written, 20u);
  const auto whole = FilesIn(programs.Work() / "whole");
  EXPECT_EQ(whole.size(), 20u);
  // Compares names and contents, so a shard must name and draw its pictures just as the whole
  // batch does.
  EXPECT_EQ(FilesIn(programs.Work() / "sharded"), whole);
}

// A batch started with its standard error in the working directory's
// "stderr", once it has 20 files in out (or a minute has gone by).
pid_t StartBatchOf20Pictures(const Programs& programs, std::vector<std::string> arguments,
                             const std::string& out) {
  arguments.insert(arguments.begin(), "batch");
  // Does not wait for the program. The caller owns the process and has to signal it and collect
  // its status.
  const pid_t child = testing::StartProgram(programs.Velmora(), arguments, programs.Work().Path(),
                                            programs.Work() / "stdout", programs.Work() / "stderr");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The existence check comes first because iterating over a missing directory throws, and the
  // batch may not have made it yet. Temporary files count towards the 20.
  while (std::chrono::steady_clock::now() < deadline &&
         (!fs::exists(out) ||
          std::distance(fs::directory_iterator(out), fs::directory_iterator()) < 20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Also reached when the minute is over, so a caller has to check for itself how far the batch
  // got.
  return child;
}

TEST(VelmoraBatch, AKilledBatchLeavesWholePicturesAndSkipExistingFinishesIt) {
  const Programs programs;
  constexpr int Lines = 300;
  WriteFile(programs.Work() / "list.txt", ListOf(Lines));
  const std::string out = programs.Work() / "out";
  const pid_t child =
      StartBatchOf20Pictures(programs, {"list.txt", "-d", "out", "-j", "2", "-s", "16", "-q"}, out);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  std::size_t before = 0;
  for (const auto& [name, bytes] : FilesIn(out)) {
    // SIGKILL cannot be caught, so the batch had no chance to remove the temporary files it was
    // writing. They may be partial and are not counted as pictures.
    if (name.ends_with(".tmp")) continue;
    ++before;
    EXPECT_EQ(programs.Picture("out/" + name).Problem, "") << name << " is cut short";
  }
  ASSERT_GE(before, 20u);
  // With all pictures done, the second run would have nothing to finish and the test would prove
  // nothing.
  ASSERT_LT(before, static_cast<std::size_t>(Lines)) << "the batch ended before it was killed";

  const Outcome rest =
      Batch(programs, {"list.txt", "-d", "out", "-j", "2", "-s", "16", "--skip-existing"});
  EXPECT_EQ(rest.status, 0) << rest.err;
  // The skipped count must equal the whole pictures counted above, so a temporary file must not
  // make its picture pass for an existing one.
  EXPECT_NE(rest.err.find("skipped " + std::to_string(before) + ", failed 0"), std::string::npos)
      << rest.err;
  std::size_t pictures = 0;
  for (const auto& [name, bytes] : FilesIn(out)) {
    if (name.ends_with(".tmp")) continue;
    ++pictures;
    EXPECT_EQ(programs.Picture("out/" + name).Problem, "") << name;
  }
  // Skipped and newly drawn pictures together make one for each line.
  EXPECT_EQ(pictures, static_cast<std::size_t>(Lines));
}

TEST(VelmoraBatch, PicturesAreTheBytesVelmoraRenderWrites) {
  const Programs programs;
  const std::string italian = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";
  WriteFile(programs.Work() / "list.txt", "a\t" + std::string(Start) + "\nb\t" + italian + "\n");
  // A PDF states when it was made; an SVG has the same bytes every time.
  const std::vector<std::pair<std::string, std::vector<std::string>>> looks = {
      {".png", {"-s", "12"}},
      {".png", {"-s", "20", "--flip", "--mark", "e4,d5", "--arrow", "g1f3", "--side-to-move"}},
      {".png", {"-s", "16", "--background", "none", "--rgba", "-f", "tolvendi-small"}},
      {".svg", {"--format", "svg", "--flip", "--mark", "e4", "--side-to-move"}},
  };
  // Each round gives the batch and the single renders the same options. The output directory is
  // shared by the rounds, and without --skip-existing a later PNG round overwrites the pictures of
  // an earlier one.
  for (const auto& [extension, look] : looks) {
    std::vector<std::string> batch = {"list.txt", "-d", "out", "-q"};
    batch.insert(batch.end(), look.begin(), look.end());
    // The second word of the options serves as the label of the round in failure messages.
    ASSERT_EQ(Batch(programs, batch).status, 0) << look[1];
    for (const auto& [name, fen] : {std::pair{"a", std::string(Start)}, std::pair{"b", italian}}) {
      // The render's file is reused for both positions, so it has to be compared before the next
      // one is drawn.
      std::vector<std::string> render = {fen, "-o", "render" + extension};
      render.insert(render.end(), look.begin(), look.end());
      ASSERT_EQ(programs.Render(render).status, 0);
      EXPECT_EQ(ReadFile(programs.Work() / ("out/" + std::string(name) + extension)),
                ReadFile(programs.Work() / ("render" + extension)))
          << name << " with " << look[1];
    }
  }
}

TEST(VelmoraBatch, ReadsStandardInputWhenInputIsADashOrMissing) {
  const Programs programs;
  // No list is named here. The run still succeeds and still makes the output directory.
  const Outcome empty = Batch(programs, {"-d", "out"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_TRUE(fs::is_directory(programs.Work() / "out"));
}

// What is at a name, a link not followed.
std::string KindAt(const std::string& path) {
  // Looks at the entry itself, so a link to a missing file is a "link" and not "missing".
  const fs::file_status status = fs::symlink_status(path);
  if (fs::is_symlink(status)) return "link";
  if (fs::is_fifo(status)) return "fifo";
  if (fs::is_regular_file(status)) return "file";
  return fs::exists(status) ? "other" : "missing";
}

TEST(VelmoraBatch, PicturesReplaceTheDirectorysEntriesNeverWhatTheyLeadTo) {
  const Programs programs;
  const std::string out = programs.Work() / "out";
  fs::create_directories(out);
  fs::create_directories(programs.Work() / "outside");
  WriteFile(programs.Work() / "outside/victim.txt", "victim");
  // The targets are relative to out, where the links lie. The three links lead to a file, to
  // nothing and to a directory, the three ways in which writing through a link could reach
  // outside.
  fs::create_symlink("../outside/victim.txt", out + "/link.png");
  fs::create_symlink("../outside/created.png", out + "/dangling.png");
  fs::create_symlink("../outside", out + "/dir.png");
  // Opening a FIFO for writing blocks until a reader comes, so a batch that wrote into this one
  // would hang. The run below therefore has a time limit.
  ASSERT_EQ(::mkfifo((out + "/fifo.png").c_str(), 0666), 0);
  WriteFile(out + "/kept.png", "old");
  std::string list;
  for (const char* name : {"link", "dangling", "dir", "fifo", "kept"}) {
    list += std::string(name) + "\t" + Start + "\n";
  }
  WriteFile(programs.Work() / "list.txt", list);
  // With --skip-existing only the regular file kept.png counts as existing. The links and the FIFO
  // are replaced by pictures of their name.
  const Outcome outcome = RunProgram(
      programs.Velmora(), {"batch", "list.txt", "-d", "out", "-s", "8", "-q", "--skip-existing"},
      programs.Work().Path(), false, std::chrono::seconds(60));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Following dangling.png would have added created.png here, and following dir.png could have
  // added a picture.
  EXPECT_EQ(testing::Names(programs.Work() / "outside"), std::vector<std::string>{"victim.txt"});
  EXPECT_EQ(ReadFile(programs.Work() / "outside/victim.txt"), "victim");
  for (const char* name : {"link.png", "dangling.png", "dir.png", "fifo.png"}) {
    EXPECT_EQ(KindAt(out + "/" + name), "file") << name;
    EXPECT_EQ(programs.Picture(std::string("out/") + name).Problem, "") << name;
  }
  // "old" is no picture, so an existing file is skipped without a look at its content.
  EXPECT_EQ(ReadFile(out + "/kept.png"), "old");
}

// A closed descriptor fails with EBADF. A directory can be opened for reading, but reading it
// fails with EISDIR, so that case shows only at the read.
TEST(VelmoraBatch, AClosedOrUnreadableStandardInputFailsNamingIt) {
  const Programs programs;
  fs::create_directories(programs.Work() / "folder");
  struct Case {
    std::string Redirections;
    std::string Err;
  };
  const Case cases[] = {
      {"<&-", "velmora: Unable to open file \"stdin\": Bad file descriptor\n"},
      {"< folder", "velmora: Unable to open file \"stdin\": Is a directory\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = testing::RunThroughShell("", programs.Velmora(),
                                                     {"batch", "-d", "out", "-s", "8", "-q"},
                                                     c.Redirections, programs.Work().Path());
    EXPECT_EQ(outcome.status, 1) << c.Redirections;
    EXPECT_EQ(outcome.err, c.Err) << c.Redirections;
    // The input has to fail before the output directory is made, so that a run that cannot start
    // leaves nothing behind.
    EXPECT_FALSE(fs::exists(programs.Work() / "out")) << c.Redirections;
  }
}

TEST(VelmoraBatch, ALineThatRunsOutOfMemoryIsReportedAndTheOthersGoOn) {
  const Programs programs;
  WriteFile(programs.Work() / "list.txt", ListOf(3));
  // A picture of 12000 x 12000 pixels, more than the limit lets one worker have.
  const Outcome outcome = testing::RunThroughShell(
      testing::MemoryLimit(400), programs.Velmora(),
      {"batch", "list.txt", "-d", "out", "-s", "1200", "-j", "2"}, "", programs.Work().Path());
  EXPECT_EQ(outcome.status, 1);
  std::vector<std::string> lines;
  std::istringstream err(outcome.err);
  for (std::string line; std::getline(err, line);) {
    // AddressSanitizer's own warning of each allocation it refused.
    if (!line.starts_with("==")) lines.push_back(line);
  }
  // Three failures and the summary; the sort and the indices below need exactly these four.
  ASSERT_EQ(lines.size(), 4u) << outcome.err;
  std::sort(lines.begin(), lines.begin() + 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(lines[i], "list.txt:" + std::to_string(i + 1) + ": Out of memory");
  // With nothing written the summary ends after the seconds and gives no rate in diagrams.
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("written 0, skipped 0, failed 3 in [0-9.]+ s")))
      << lines[3];
}

TEST(VelmoraBatch, ASignalStopsItWithWholePicturesNoTemporaryFileAndTheSignalsStatus) {
  const Programs programs;
  // Far more than a loaded machine draws while the signal is on its way.
  constexpr int Lines = 100000;
  WriteFile(programs.Work() / "list.txt", ListOf(Lines));
  for (const int signal : {SIGINT, SIGTERM}) {
    // Each signal gets a directory of its own, named after its number, so that the second run
    // starts without pictures and the wait for 20 files means something.
    const std::string out = programs.Work() / ("out" + std::to_string(signal));
    const pid_t child =
        StartBatchOf20Pictures(programs, {"list.txt", "-d", out, "-j", "3", "-s", "16"}, out);
    ::kill(child, signal);
    const std::optional<int> status = testing::WaitWithin(child, testing::RunLimit);
    ASSERT_TRUE(status.has_value());
    // The program has to catch the signal and exit by itself. Ending by the signal's default
    // action would leave no exit status to read.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    // The shell's convention: 128 + 2 = 130 for SIGINT and 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal);
    const std::string err = ReadFile(programs.Work() / "stderr");
    // regex_match covers the whole text, so nothing but the stop message and the summary may be on
    // standard error.
    EXPECT_TRUE(
        std::regex_match(err, std::regex("velmora: stopped by SIG(INT|TERM)\nwritten [0-9]+, "
                                         "skipped 0, failed 0 in [0-9.]+ s, [0-9]+ diagrams/s\n")))
        << err;
    const std::vector<std::string> names = testing::Names(out);
    EXPECT_LT(names.size(), static_cast<std::size_t>(Lines)) << "the batch ended before the signal";
    // Unlike after SIGKILL, no .tmp name is passed over, so a temporary file left behind is
    // checked as a picture like the rest.
    for (const std::string& name : names) {
      // Picture takes a path relative to the work directory, so only the last part of the
      // directory's path is used.
      EXPECT_EQ(programs.Picture(fs::path(out).filename().string() + "/" + name).Problem, "")
          << name;
    }
  }
}

TEST(VelmoraBatch, RemovesTheTemporaryFilesAKilledRunLeftButNoneAWriterHolds) {
  const Programs programs;
  const std::string out = programs.Work() / "out";
  fs::create_directories(out);
  // Old enough, and only the first two of the batch's own form: the others
  // are anyone's files that merely look alike.
  const std::vector<std::string> old = {".left.png.AbCd1234.tmp",  ".left.pdf.QrSt7890.tmp",
                                        ".held.png.EfGh5678.tmp",  ".notes.abcdefgh.tmp",
                                        ".notes.txt.abcdefgh.tmp", ".png.abcdefgh.tmp",
                                        ".left.png.AbCd123.tmp",   ".left.png.AbCd-234.tmp",
                                        ".left.PNG.AbCd1234.tmp",  ".other.tmp",
                                        "left.png.AbCd1234.tmp"};
  // The names after the first two each break one condition: a lock is held, the extension is
  // missing, foreign or in capitals, the name before it is empty, the random part has seven
  // characters or a dash, or the leading dot is missing.
  for (const std::string& name : old) WriteFile(out + "/" + name, "part");
  WriteFile(out + "/.new.png.IjKl9012.tmp", "part");
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Has to follow the writing above, which sets the time to now.
  for (const std::string& name : old) fs::last_write_time(out + "/" + name, hourAgo);
  // Changed after the run starts: another run's.
  fs::last_write_time(out + "/.new.png.IjKl9012.tmp",
                      fs::file_time_type::clock::now() + std::chrono::hours(1));
  // This name has the batch's form and is old enough, so only the lock protects it. It must be
  // held until the batch has ended.
  const testing::HeldLock writer(out + "/.held.png.EfGh5678.tmp", LOCK_EX);
  WriteFile(programs.Work() / "list.txt", ListOf(2));
  ASSERT_EQ(Batch(programs, {"list.txt", "-d", "out", "-s", "8", "-q"}).status, 0);
  // Leaves out .left.png and .left.pdf, the two that must go; everything else stays and the two
  // new pictures are added.
  std::vector<std::string> kept(old.begin() + 2, old.end());
  kept.insert(kept.end(), {".new.png.IjKl9012.tmp", "p0.png", "p1.png"});
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(testing::Names(out), kept);
}

TEST(VelmoraBatch, FewerWorkersRunWhenTheirMemoryWouldExceedTheLimit) {
  const Programs programs;
  WriteFile(programs.Work() / "list.txt", ListOf(4));
  // The picture is 480 pixels wide, ten squares of 48. At 16 bytes a pixel plus 12 MiB a worker
  // needs 16269312 bytes, about 15.5 MiB, which the added 2^20 - 1 rounds up to 16.
  const std::string each = std::to_string((WorkerMemory(480) + (1 << 20) - 1) >> 20);
  Outcome outcome = Batch(programs, {"list.txt", "-d", "out", "-j", "4", "--max-memory", "40M"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Only the first line is compared, as the summary follows it. 40 / 16 gives 2, so the message
  // starts with "2 of 4 workers".
  EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1),
            "velmora: " + std::to_string(40 / std::stoul(each)) +
                " of 4 workers run at once: a worker needs about " + each +
                " MiB at 48 px a square, and --max-memory allows 40 MiB\n");
  // Fewer workers must not mean fewer pictures.
  EXPECT_EQ(testing::Names(programs.Work() / "out").size(), 4u);
  outcome = Batch(programs, {"list.txt", "-d", "out2", "--max-memory", "1M"});
  // Not even one worker fits into 1 MiB, so the run is refused. Status 2 sets this apart from the
  // 1 of a batch with failed lines.
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "velmora: --max-memory: a worker needs about " + each +
                             " MiB at 48 px a square, more than the 1 MiB allowed\n");
  // The limit is checked before the output directory is made.
  EXPECT_FALSE(fs::exists(programs.Work() / "out2"));
}

}  // namespace
}  // namespace velmora
