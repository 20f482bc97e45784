#include "cli/batch_input.h"

#include <charconv>
#include <cstdio>

#include "velmora/epd.h"

namespace velmora {

namespace {

constexpr std::string_view Blanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string LineNumberName(std::size_t lineNumber) {
  char text[24];
  std::snprintf(text, sizeof text, "%06zu", lineNumber);
  return text;
}

}  // namespace

std::optional<BatchEntry> ParseBatchLine(std::string_view line, std::size_t lineNumber) {
  const std::string_view trimmed = Trimmed(line);
  if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
  std::string_view name;
  std::string_view position = trimmed;
  if (const auto tab = line.find('\t'); tab != std::string_view::npos) {
    name = Trimmed(line.substr(0, tab));
    position = Trimmed(line.substr(tab + 1));
  }
  PositionLine split = SplitPositionLine(position);
  BatchEntry entry{lineNumber, {}, std::move(split.Fen)};
  const std::optional<std::string> id = EpdId(split.Operations);
  if (!name.empty()) {
    entry.Name = SafeFileName(name);
  } else if (id && !id->empty()) {
    entry.Name = SafeFileName(*id);
  } else {
    entry.Name = LineNumberName(lineNumber);
  }
  return entry;
}

std::string SafeFileName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (!safe.empty() && safe.front() == '.') safe.front() = '_';
  return safe;
}

std::optional<Shard> ParseShard(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  Shard shard;
  const auto parse = [](std::string_view digits, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
  };
  if (!parse(text.substr(0, slash), shard.Index) || !parse(text.substr(slash + 1), shard.Count) ||
      shard.Index >= shard.Count) {
    return std::nullopt;
  }
  return shard;
}

}  // namespace velmora
