/*
 * Caches fonts by path in function statics, with one mutex held across lookup and load.
 */
#include "support/loaded_fonts.h"

#include <map>
#include <memory>
#include <mutex>

namespace velmora::testing {

const Font* LoadedFont(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Font>> fonts;
  const std::lock_guard lock(mutex);
  // The lookup inserts an empty entry, so after a load that throws, the next call tries again.
  std::shared_ptr<const Font>& font = fonts[path];
  if (!font) font = Font::Load(path);
  return font.get();
}

}  // namespace velmora::testing
