// The file-replacement contract (base/file_replacement.h) of every writer
// of a whole file, from the library's PNG file to the batch's pictures: each
// situation of the table is set up in a fresh directory, each writer writes
// its file there in a child process, and the outcome is the old file or the
// complete new one, the mode kept, a link followed or replaced by the
// writer's rule, and nothing left beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#ifdef VELMORA_WITH_PYTHON
#include "python/module_renderer.h"
#endif
#include "settings/settings.h"
#include "support/child_process.h"
#include "support/error_assertions.h"
#include "support/fifo_reader.h"
#include "support/temp_dir.h"
#include "velmora2/png_export.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono_literals::operator""s;

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The program directory the commands run with: the shipped fonts copied
// where every user may reach them, for the children that write as nobody,
// to whom a clone inside a private directory is closed.
const std::string& ProgramDirectory() {
  static const TempDir directory;
  static const std::string path = [] {
    fs::copy(VELMORA_SOURCE_DIR "/fonts", directory / "fonts", fs::copy_options::recursive);
    // Opened to all whatever the umask of the copy.
    for (const auto& entry : fs::recursive_directory_iterator(directory.Path())) {
      fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec,
                      fs::perm_options::add);
    }
    return directory.Path() + "/";
  }();
  return path;
}

// A link at the path: followed, as the user named the file it leads to, or
// replaced, for the entries of a directory that a run writes many of.
enum class LinkRule { Followed, Replaced };

struct Writer {
  const char* Name;
  LinkRule Links;
  bool MakesDirectories;  // creates the missing directories of the path
  // Writes the file at path: "" when it did, else the failure's text.
  std::function<std::string(const std::string& path)> Write;
};

std::string Failure(const std::function<void()>& write) {
  const std::string text = RaisedErrorText(write);
  return text == "no error" ? "" : text;
}

std::string Command(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunVelmoraCommand(arguments, ProgramDirectory(), out, err);
  return status == 0 ? "" : err.str() + "status " + std::to_string(status);
}

std::size_t OpenDescriptorCount() {
  const fs::directory_iterator entries("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(fs::begin(entries), fs::end(entries)));
}

// A side x side picture of noise, whose PNG file is a little larger than
// its pixels.
std::vector<std::uint8_t> NoisyPixels(int side = 10) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 4));
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : pixels) {
    state = state * 1103515245 + 12345;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return pixels;
}

const Writer Writers[] = {
    {"library PNG file", LinkRule::Followed, false,
     [](const std::string& path) {
       const std::vector<std::uint8_t> pixels = NoisyPixels();
       return Failure([&] { WritePng(path, pixels.data(), 10, 10); });
     }},
    {"velmora2 settings", LinkRule::Followed, true,
     [](const std::string& path) { return Failure([&] { SaveSettings(path, Settings{}); }); }},
#ifdef VELMORA_WITH_PYTHON
    {"Python module save", LinkRule::Followed, false,
     [](const std::string& path) {
       return Failure([&] { SaveFile(path, std::string(1000, 'p')); });
     }},
#endif
    {"velmora render -o", LinkRule::Followed, false,
     [](const std::string& path) {
       return Command({"render", "-s", "4", "-o", path, Start});
     }},
    {"specimen sheet", LinkRule::Followed, false,
     [](const std::string& path) {
       return Command({"check-font", "tolvendi", "--size", "8", "--sheet", path});
     }},
    {"batch picture", LinkRule::Replaced, true,
     [](const std::string& path) {
       const TempDir input;
       WriteFile(input / "in.txt", fs::path(path).stem().string() + "\t" + Start + "\n");
       return Command({"batch", "-q", "-j", "1", "-s", "4", "-d", fs::path(path).parent_path(),
                       input / "in.txt"});
     }},
};

// What a situation leaves for the checks.
struct Scene {
  const TempDir& Dir;
  std::string Path;       // given to the writer
  std::string Failure;    // "" when it wrote
  std::string Reference;  // the bytes the writer writes into a new file
};

struct Situation {
  const char* Name;
  // Sets the situation up in the directory; the path the writer is given.
  std::function<std::string(const TempDir& dir)> Prepare;
  std::function<void(const Writer& writer, const Scene& scene)> Expect;
  bool Unprivileged = false;   // written as nobody (as root), or with the mode bits that count
  bool LimitFileSize = false;  // written with a file size limit that cuts the file short
};

void ExpectWritten(const Scene& scene) {
  EXPECT_EQ(scene.Failure, "");
  EXPECT_EQ(ReadFile(scene.Path), scene.Reference);
}

// A failure that names the path and the reason, with the directory as it was.
void ExpectRefused(const Scene& scene, const std::string& reason,
                   const std::vector<std::string>& names) {
  EXPECT_NE(scene.Failure.find("\"" + scene.Path + "\": " + reason), std::string::npos)
      << scene.Failure;
  EXPECT_EQ(Names(scene.Dir.Path()), names);
}

const std::string Old = "the old file, longer than any new one" + std::string(100000, '.');

const Situation Situations[] = {
    {"nothing at the path", [](const TempDir& dir) { return dir / "pic.png"; },
     [](const Writer&, const Scene& scene) {
       ExpectWritten(scene);
       EXPECT_EQ(ModeOf(scene.Path), 0640u) << "0666 less the umask";
       EXPECT_EQ(Names(scene.Dir.Path()), std::vector<std::string>{"pic.png"});
     }},
    {"a longer file of mode 0604",
     [](const TempDir& dir) {
       WriteFile(dir / "pic.png", Old);
       fs::permissions(dir / "pic.png", static_cast<fs::perms>(0604));
       return dir / "pic.png";
     },
     [](const Writer&, const Scene& scene) {
       ExpectWritten(scene);
       EXPECT_EQ(ModeOf(scene.Path), 0604u);
       EXPECT_EQ(Names(scene.Dir.Path()), std::vector<std::string>{"pic.png"});
     }},
    {"a link to a file in another directory",
     [](const TempDir& dir) {
       fs::create_directory(dir / "elsewhere");
       WriteFile(dir / "elsewhere/target", Old);
       fs::create_symlink("elsewhere/target", dir / "pic.png");
       return dir / "pic.png";
     },
     [](const Writer& writer, const Scene& scene) {
       EXPECT_EQ(scene.Failure, "");
       EXPECT_EQ(ReadFile(scene.Path), scene.Reference);
       const bool followed = writer.Links == LinkRule::Followed;
       EXPECT_EQ(fs::is_symlink(scene.Path), followed);
       EXPECT_EQ(ReadFile(scene.Dir / "elsewhere/target"), followed ? scene.Reference : Old);
       EXPECT_EQ(Names(scene.Dir / "elsewhere"), std::vector<std::string>{"target"});
       EXPECT_EQ(Names(scene.Dir.Path()), (std::vector<std::string>{"elsewhere", "pic.png"}));
     }},
    {"a dangling link",
     [](const TempDir& dir) {
       fs::create_directory(dir / "elsewhere");
       fs::create_symlink("elsewhere/created", dir / "pic.png");
       return dir / "pic.png";
     },
     [](const Writer& writer, const Scene& scene) {
       ExpectWritten(scene);
       const bool followed = writer.Links == LinkRule::Followed;
       EXPECT_EQ(fs::is_symlink(scene.Path), followed);
       EXPECT_EQ(Names(scene.Dir / "elsewhere"),
                 followed ? std::vector<std::string>{"created"} : std::vector<std::string>{});
     }},
    {"a missing directory", [](const TempDir& dir) { return dir / "missing/pic.png"; },
     [](const Writer& writer, const Scene& scene) {
       if (writer.MakesDirectories) {
         ExpectWritten(scene);
         EXPECT_EQ(Names(scene.Dir / "missing"), std::vector<std::string>{"pic.png"});
       } else {
         ExpectRefused(scene, "No such file or directory", {});
       }
     }},
    {"a directory at the path",
     [](const TempDir& dir) {
       fs::create_directory(dir / "pic.png");
       return dir / "pic.png";
     },
     [](const Writer&, const Scene& scene) {
       ExpectRefused(scene, "Is a directory", {"pic.png"});
       EXPECT_EQ(Names(scene.Path), std::vector<std::string>{});
     }},
    {"a file the user may not write",
     [](const TempDir& dir) {
       WriteFile(dir / "pic.png", Old);
       fs::permissions(dir / "pic.png", static_cast<fs::perms>(0444));
       return dir / "pic.png";
     },
     [](const Writer& writer, const Scene& scene) {
       if (writer.Links == LinkRule::Replaced) {
         // An entry of a directory the user may write.
         ExpectWritten(scene);
         EXPECT_EQ(ModeOf(scene.Path), 0444u);
       } else {
         ExpectRefused(scene, "Permission denied", {"pic.png"});
         EXPECT_EQ(ReadFile(scene.Path), Old);
       }
     },
     true},
    {"a write cut short",
     [](const TempDir& dir) {
       WriteFile(dir / "pic.png", "old");
       return dir / "pic.png";
     },
     [](const Writer&, const Scene& scene) {
       EXPECT_NE(scene.Failure, "");
       EXPECT_EQ(ReadFile(scene.Path), "old");
       EXPECT_EQ(Names(scene.Dir.Path()), std::vector<std::string>{"pic.png"});
     },
     false, true},
    {"a full disk's device at the path",
     [](const TempDir& dir) {
       // /dev/full itself where no device may be made (as an ordinary user).
       const std::string node = dir / "pic.png";
       return ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0 ? node : "/dev/full";
     },
     [](const Writer& writer, const Scene& scene) {
       const bool ownNode = scene.Path != "/dev/full";
       if (writer.Links == LinkRule::Replaced) {
         if (!ownNode) return;  // only a node of the test's own is the directory's entry
         ASSERT_TRUE(fs::is_regular_file(scene.Path)) << scene.Failure;
         ExpectWritten(scene);
       } else {
         EXPECT_NE(scene.Failure, "");
         EXPECT_TRUE(fs::is_character_file(scene.Path));
       }
       EXPECT_EQ(Names(scene.Dir.Path()),
                 ownNode ? std::vector<std::string>{"pic.png"} : std::vector<std::string>{});
     }},
};

TEST(FileWriters, KeepTheReplacementContractInEverySituation) {
  const ScopedUmask mask(027);
  for (const Writer& writer : Writers) {
    SCOPED_TRACE(writer.Name);
    const TempDir fresh;
    ASSERT_EQ(writer.Write(fresh / "pic.png"), "");
    const std::string reference = ReadFile(fresh / "pic.png");
    ASSERT_FALSE(reference.empty());
    for (const Situation& situation : Situations) {
      SCOPED_TRACE(situation.Name);
      const TempDir dir;
      const std::string path = situation.Prepare(dir);
      const std::string failure = RunInChild(
          [&] {
            if (situation.LimitFileSize) {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{64, 64};
              if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
            }
            const std::size_t descriptors = OpenDescriptorCount();
            const std::string outcome = writer.Write(path);
            const std::size_t left = OpenDescriptorCount();
            return left == descriptors
                       ? outcome
                       : outcome + " (" + std::to_string(left) + " descriptors open, " +
                             std::to_string(descriptors) + " before)";
          },
          situation.Unprivileged);
      situation.Expect(writer, {dir, path, failure, reference});
    }
  }
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// What a pipe holds by default: a writer of more has to wait for its reader.
constexpr std::size_t PipeCapacity = 65536;

// The writers of a file the user names, each writing a file larger than a
// pipe holds.
const Writer FifoWriters[] = {
    {"library PNG file", LinkRule::Followed, false,
     [](const std::string& path) {
       const std::vector<std::uint8_t> pixels = NoisyPixels(200);
       return Failure([&] { WritePng(path, pixels.data(), 200, 200); });
     }},
#ifdef VELMORA_WITH_PYTHON
    {"Python module save", LinkRule::Followed, false,
     [](const std::string& path) {
       return Failure([&] { SaveFile(path, std::string(3 * PipeCapacity, 'p')); });
     }},
#endif
    {"velmora render -o", LinkRule::Followed, false,
     [](const std::string& path) {
       return Command({"render", "-s", "400", "--rgba", "-o", path, Start});
     }},
    {"specimen sheet", LinkRule::Followed, false,
     [](const std::string& path) {
       return Command({"check-font", "tolvendi", "--size", "128", "--sheet", path});
     }},
};

TEST(FileWriters, WriteAFifoOnlyWhileItIsReadAndFailWhenItsReaderGoes) {
  for (const Writer& writer : FifoWriters) {
    SCOPED_TRACE(writer.Name);
    const TempDir dir;
    ASSERT_EQ(writer.Write(dir / "pic.png"), "");
    const std::string reference = ReadFile(dir / "pic.png");
    ASSERT_GT(reference.size(), PipeCapacity + 100);
    const std::string fifo = dir / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // In a child, which SIGPIPE would end ("child failed"), and killed when
    // it hangs ("timed out").
    const auto write = [&] { return RunInChildWithin([&] { return writer.Write(fifo); }, 60s); };

    const std::string unread = write();
    EXPECT_NE(unread.find("\"" + fifo + "\": no process reads the FIFO"), std::string::npos)
        << unread;
    {
      FifoReader quitter(fifo, 100);
      const std::string cut = write();
      EXPECT_TRUE(std::regex_search(cut, std::regex("Broken pipe|Stream write error"))) << cut;
      EXPECT_EQ(quitter.Received().size(), 100u);
    }
    {
      FifoReader reader(fifo);
      EXPECT_EQ(write(), "");
      EXPECT_EQ(reader.Received(), reference);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"fifo.png", "pic.png"}));
  }
}

}  // namespace
}  // namespace velmora::testing
