// Replacing the whole content of a file so that whoever reads its path finds
// the old content or the new, never a part of either, whatever becomes of
// the writer: the new bytes go into a temporary file beside it, named
// ".<name>.<random>.tmp" and locked while it is written (see
// CreateTemporaryFile), which is renamed over it only once complete. On a
// failure the file stays as it was and the temporary file is removed; a
// process killed on the way may leave the temporary file behind.
//
//   FileReplacement picture(path);  // fails here, before any work is done
//   ...                             // make the bytes
//   picture.Finish(bytes);
//
// - The file at the path is opened, without being changed, and locked
//   exclusively (flock, non-blocking) first, so a lock held by another
//   process, a file the user may not write, a directory and a missing
//   directory fail before anything is created. The lock lasts until Finish
//   returns or the object is destroyed.
// - A symbolic link at the path is followed: the file it leads to is
//   replaced, and the link stays.
// - The new file gets the old one's permission bits and, when the process
//   runs as root, its owner and group; a file that was not there is created
//   with mode 0666 less the umask.
// - A file that is not a regular file (a device such as /dev/null, a FIFO)
//   has no content to replace and is written in place. A FIFO is opened for
//   writing only, so that the writer is never its reader: one that nobody
//   reads fails at once ("no process reads the FIFO"), and one whose reader
//   goes away fails the write (EPIPE, never SIGPIPE).
// - So is a file the directory does not let be replaced (the user may write
//   the file but not the directory, a sticky directory holding another
//   user's file, a file mounted over a name): it is emptied only once the
//   new bytes are there, just before they are written.
// - Nothing is synced to disk: the replacement is atomic against any
//   failure of the process, not against a failing machine.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/locked_file.h"

namespace velmora {

class FileReplacement {
 public:
  // Opens and locks the file at path, or makes sure one can be created
  // there, and creates the temporary file. Raises the file-creation error
  // "Unable to create file "<path>": <the system's text>" when the file
  // cannot be opened or locked, or a new one cannot be created; nothing is
  // created then, and an existing file is left as it was.
  explicit FileReplacement(std::string path);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Gives up a replacement that was not finished: the temporary file is
  // removed and the file left as it was.
  ~FileReplacement();

  // Makes the bytes the file's whole content; call it once. Raises "Stream
  // write error" (write error) when they cannot all be written, and the
  // file-creation error when the complete file cannot be put in place; the
  // file is then left as it was, unless it is written in place.
  void Finish(const std::uint8_t* bytes, std::size_t count);
  void Finish(std::string_view bytes);

  // Finish for a file that must not be there: the bytes are put in place
  // only while nothing is at the name (the complete temporary file linked
  // to it, which fails when the name exists), so a file that appeared
  // since is left alone. Whether the bytes were put there; false also when
  // a file was there from the start. Raises as Finish does.
  bool FinishIfMissing(std::string_view bytes);

 private:
  enum class Method {
    Rename,     // a temporary file renamed over the name
    Overwrite,  // the regular file emptied and written
    Stream,     // a device or FIFO written
  };

  // The temporary file, removed when it was not renamed.
  struct Temporary {
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { Remove(); }
    void Remove();

    FileDescriptor Fd;
    std::string Name;  // empty when there is none
  };

  // 0 when made, else the errno.
  int CreateTemporary(mode_t mode);

  std::string path_;                  // as given, for the messages
  std::string name_;                  // the name the new file gets
  std::optional<LockedFile> target_;  // the file there, locked
  Temporary temporary_;
  Method method_ = Method::Rename;
};

// Replaces the file at path with the bytes: FileReplacement and Finish.
void ReplaceFile(const std::string& path, std::string_view bytes);

// Creates the temporary file of name (the part of the name the temporary
// one keeps) in the directory directoryFd (AT_FDCWD: the current one):
// directoryPart + ".<name>.<random>.tmp", with the mode less the umask,
// never an existing file, locked exclusively (flock) for as long as fd is
// open, so that whoever cleans up can tell a writer's file from a file left
// behind. 0 with fd and path set, else the errno.
int CreateTemporaryFile(int directoryFd, const std::string& directoryPart, const std::string& name,
                        mode_t mode, FileDescriptor& fd, std::string& path);

// The part of the name a temporary file keeps, when the file name has the
// exact form of a temporary file's (".<kept>.<eight letters or digits>.tmp",
// kept not empty); nothing for any other name.
std::optional<std::string_view> TemporaryFileTarget(std::string_view name);

}  // namespace velmora
