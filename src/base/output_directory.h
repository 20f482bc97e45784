// A directory that many files are written into, opened once: each file is
// an entry of it, reached through the directory's descriptor (openat,
// renameat) and never through a path, so neither a name nor a directory
// swapped for a link while it is written leads anywhere else.
//
// - A file is replaced whole: its bytes go into a temporary file in the
//   directory, ".<name>.<random>.tmp", locked while it is written (see
//   CreateTemporaryFile), which is renamed over the name once complete.
//   Whatever is at the name, a symbolic link, a FIFO or a device, is
//   replaced as an entry, never followed or written into. A regular file
//   there passes its permission bits on. Every name is first tried as new,
//   through LinkNewFile (new_file.h), which costs a third less and leaves no
//   temporary file even when killed; only a name that is taken (or a file
//   system without unnamed files) takes the temporary file's way, so that
//   writers into one directory look each name up once.
// - Temporary files of that form for the kinds of file a program writes
//   there, older than a given time, which no writer holds locked, are what
//   a killed writer left; RemoveStaleTemporaries removes them, and nothing
//   else, however alike.
// Safe for several threads at once; the descriptor is read-only state.
#pragma once

#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"

namespace velmora {

class OutputDirectory {
 public:
  // Creates the directory with every missing level (CreateDirectories) and
  // opens it. Raises the input/output error "Could not create directory
  // "<path>": <the system's text>", and the file-open error "Unable to open
  // file "<path>": <the system's text>".
  explicit OutputDirectory(std::string path);

  const std::string& Path() const { return path_; }
  // The path of an entry as messages name it: "<path>/<name>".
  std::string PathOf(const std::string& name) const;

  // Whether a regular file is at the name (a link is not one).
  bool HoldsFile(const std::string& name) const;

  // Makes the bytes the whole content of the entry name, a plain file name.
  // Raises the file-creation error "Unable to create file "<entry path>":
  // <the system's text>" when the temporary file cannot be made or put in
  // place (a directory at the name, say), and the write error "Unable to
  // write file "<entry path>": <the system's text>"; the entry is then as
  // it was and the temporary file removed.
  void Replace(const std::string& name, std::string_view bytes) const;

  // Removes the regular files of exactly the form of Replace's temporary
  // files for a name ending in one of the extensions (".<name>.png.<eight
  // letters or digits>.tmp" for ".png"), whose last change is before the
  // time and that no writer holds locked; how many it removed.
  std::size_t RemoveStaleTemporaries(std::time_t before,
                                     std::span<const std::string_view> extensions) const;

 private:
  std::string path_;
  FileDescriptor fd_;
};

}  // namespace velmora
