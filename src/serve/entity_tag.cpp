/*
 * Hashes the build's files into an identity, hashes that identity with a request's canonical text
 * into a quoted tag, and looks for such a tag in an If-None-Match value. PictureLibraryFiles
 * supplies paths of loaded libraries that a caller can pass to BuildIdentity. Nothing is kept
 * between calls.
 */
#include "serve/entity_tag.h"

#include <fcntl.h>
#include <link.h>
#include <xxhash.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/file_descriptor.h"
#include "base/messages.h"
#include "velmora/error.h"

namespace velmora {

namespace {

struct HashStateDeleter {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

// The high half comes first and each half is padded with zeros to 16 digits, so the text is 32
// digits, plus the terminating null in the buffer.
std::string Hex(const XXH128_hash_t& hash) {
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                static_cast<unsigned long long>(hash.low64));
  return text;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

constexpr std::array<std::string_view, 5> PictureLibraries = {
    "libcairo.so", "libpixman-1.so", "libfreetype.so", "libdeflate.so", "libz.so"};

int CollectPictureLibrary(dl_phdr_info* info, std::size_t, void* files) {
  const std::string_view path = info->dlpi_name == nullptr ? "" : info->dlpi_name;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
  // name.
  const std::string_view name = path.substr(path.rfind('/') + 1);
  for (const std::string_view library : PictureLibraries) {
    // A prefix match, so that a versioned file such as libz.so.1 is found too.
    if (name.starts_with(library)) {
      static_cast<std::vector<std::string>*>(files)->emplace_back(path);
    }
  }
  // Any other value would end dl_iterate_phdr before the remaining libraries are seen.
  return 0;
}

}  // namespace

std::vector<std::string> PictureLibraryFiles() {
  std::vector<std::string> files;
  dl_iterate_phdr(CollectPictureLibrary, &files);
  return files;
}

std::string BuildIdentity(const std::vector<std::string>& files) {
  const std::unique_ptr<XXH3_state_t, HashStateDeleter> state(XXH3_createState());
  if (!state) throw std::bad_alloc();
  XXH3_128bits_reset(state.get());
  for (const std::string& path : files) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    const int error = file.IsOpen() ? ReadAll(file.Get(), bytes) : errno;
    if (error != 0) {
      throw VelmoraError(ErrorKind::FileOpen,
                         messages::FileMessage(messages::UnableToOpenFile, path, error));
    }
    // Only contents enter the hash, not paths, so moving a file keeps the identity while
    // reordering the list changes it.
    XXH3_128bits_update(state.get(), bytes.data(), bytes.size());
  }
  return Hex(XXH3_128bits_digest(state.get()));
}

std::string EntityTag(std::string_view build, std::string_view canonical) {
  std::string text(build);
  text += '\n';
  text += canonical;
  std::string tag(1, '"');
  tag.append(Hex(XXH3_128bits(text.data(), text.size()))).push_back('"');
  return tag;
}

bool MatchesEntityTag(std::string_view ifNoneMatch, std::string_view tag) {
  if (Trimmed(ifNoneMatch) == "*") return true;
  while (!ifNoneMatch.empty()) {
    const std::size_t comma = ifNoneMatch.find(',');
    // With no comma left, the count is npos and the candidate is the rest of the value.
    std::string_view candidate = Trimmed(ifNoneMatch.substr(0, comma));
    if (candidate.substr(0, 2) == "W/") candidate.remove_prefix(2);
    if (candidate == tag) return true;
    if (comma == std::string_view::npos) break;
    ifNoneMatch.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace velmora
