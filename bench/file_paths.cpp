// What writing a whole file costs by each way of putting it in place, for
// the batch's file path: FILES new files of BYTES bytes each in a fresh
// directory under DIRECTORY (then replaced once more where a way replaces),
// timed per file. Prints one line a way: "<way> <microseconds a file>".
//
// Usage: velmora_file_paths DIRECTORY FILES BYTES
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One way of the table in main. Write gets an open directory descriptor, a name relative to it and
// the file's bytes; it returns false when a step it checks fails, and writeAll then ends the
// program.
struct Way {
  const char* Name;
  bool Replaces;  // run over files that are there
  std::function<bool(int directory, const std::string& name, const std::vector<char>& bytes)> Write;
};

// Takes the result of an open directly: a negative fd gives false with errno still as the open set
// it. A short write counts as a failure too.
bool WriteAndClose(int fd, const std::vector<char>& bytes) {
  return fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
         ::close(fd) == 0;
}

// The first call, for 7.png, makes .7.png.1.tmp. The counter runs on across ways and rounds, and
// O_EXCL makes the open fail if the name is taken after all.
int CreateTemporary(int directory, const std::string& name, std::string& temporary, mode_t mode) {
  static unsigned counter = 0;
  temporary = "." + name + "." + std::to_string(++counter) + ".tmp";
  return ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

bool TemporaryAndRename(int directory, const std::string& name, const std::vector<char>& bytes,
                        bool lock, bool stat, bool noReplace) {
  struct stat old {};
  // Only the cost of the call matters: its result is ignored, so a name that is not there yet is
  // no failure.
  if (stat) ::fstatat(directory, name.c_str(), &old, AT_SYMLINK_NOFOLLOW);
  std::string temporary;
  const int fd = CreateTemporary(directory, name, temporary, 0666);
  // LOCK_NB fails at once rather than waiting. The lock is still held during the rename, since the
  // close comes last.
  if (fd < 0 || (lock && ::flock(fd, LOCK_EX | LOCK_NB) != 0)) return false;
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
  // renameat replaces a file of that name in a single step; RENAME_NOREPLACE fails instead, so
  // that way needs names not yet in use.
  const int renamed = noReplace ? ::renameat2(directory, temporary.c_str(), directory, name.c_str(),
                                              RENAME_NOREPLACE)
                                : ::renameat(directory, temporary.c_str(), directory, name.c_str());
  return renamed == 0 && ::close(fd) == 0;
}

bool UnnamedAndLink(int directory, const std::string& name, const std::vector<char>& bytes) {
  // The file starts without a name, so there is no temporary name to choose.
  const int fd = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    return false;
  }
  // linkat has to follow this link to reach the open file; without AT_SYMLINK_FOLLOW it would try
  // to link the symlink itself. It also refuses an existing name, so this way cannot replace.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0 &&
         ::close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velmora_file_paths DIRECTORY FILES BYTES\n");
    return 2;
  }
  const std::string root = argv[1];
  const int files = std::atoi(argv[2]);
  const std::vector<char> bytes(std::strtoul(argv[3], nullptr, 10), 'x');
  // The plain way has to stay first, because ways.front() makes the files for the replacing ways.
  // A way's index also names its directory, from way-0 on.
  const std::vector<Way> ways = {
      {"plain create, write, close (no atomicity)", false,
       [](int d, const std::string& n, const std::vector<char>& b) {
         return WriteAndClose(
             ::openat(d, n.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), b);
       }},
      {"fstatat, temporary file, flock, renameat (the batch's)", false,
       [](int d, const std::string& n, const std::vector<char>& b) {
         return TemporaryAndRename(d, n, b, true, true, false);
       }},
      {"temporary file, renameat", false,
       [](int d, const std::string& n, const std::vector<char>& b) {
         return TemporaryAndRename(d, n, b, false, false, false);
       }},
      {"temporary file, renameat2 RENAME_NOREPLACE", false,
       [](int d, const std::string& n, const std::vector<char>& b) {
         return TemporaryAndRename(d, n, b, false, false, true);
       }},
      {"O_TMPFILE, linkat", false, UnnamedAndLink},
      {"replacing: fstatat, temporary file, flock, renameat over it", true,
       [](int d, const std::string& n, const std::vector<char>& b) {
         return TemporaryAndRename(d, n, b, true, true, false);
       }},
      {"replacing: truncate and write in place (no atomicity)", true,
       [](int d, const std::string& n, const std::vector<char>& b) {
         // Without O_CREAT this open needs the file to be there already.
         return WriteAndClose(::openat(d, n.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC), b);
       }},
  };
  for (std::size_t w = 0; w < ways.size(); ++w) {
    const std::string path = root + "/way-" + std::to_string(w);
    ::mkdir(path.c_str(), 0777);
    const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Names count up from 0.png in each pass, so the timed pass of a replacing way meets exactly
    // the files made before it.
    const auto writeAll = [&](const Way& way) {
      for (int i = 0; i < files; ++i) {
        if (!way.Write(directory, std::to_string(i) + ".png", bytes)) {
          std::perror(way.Name);
          std::exit(1);
        }
      }
    };
    // The files to replace, made the plain way.
    if (ways[w].Replaces) writeAll(ways.front());
    // Taken after the files to replace are made, so their cost stays out.
    const auto start = std::chrono::steady_clock::now();
    writeAll(ways[w]);
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    // With 1000 files, 25,000 microseconds print as 25.0.
    std::printf("%s %.1f\n", ways[w].Name, spent.count() / files);
    ::close(directory);
  }
  return 0;
}
