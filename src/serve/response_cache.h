// The encoded pictures the service answered most recently, by canonical
// request: a least-recently-used cache bounded in bytes (a picture's bytes
// and its key count), which drops the pictures used longest ago to make room.
// A bound of 0 keeps nothing. Safe on any number of threads; a picture handed
// out stays valid after it is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "serve/memory_budget.h"

namespace velmora {

struct EncodedPicture {
  std::vector<std::uint8_t> Bytes;
  std::string EntityTag;   // with its quotes
  MemoryReservation Held;  // the bytes' share of the service's memory
};

class ResponseCache {
 public:
  explicit ResponseCache(std::size_t byteBound) : bound_(byteBound) {}

  // The picture of key, now the most recently used; nothing when not kept.
  std::shared_ptr<const EncodedPicture> Find(const std::string& key);

  // Keeps the picture under key (replacing one there), unless it alone is
  // over the bound.
  void Keep(const std::string& key, std::shared_ptr<const EncodedPicture> picture);

  std::size_t Bytes() const;
  std::size_t Count() const;

 private:
  struct Entry {
    std::string Key;
    std::shared_ptr<const EncodedPicture> Picture;
  };
  using Order = std::list<Entry>;

  static std::size_t CostOf(const Entry& entry);
  void Drop(Order::iterator entry);

  const std::size_t bound_;
  mutable std::mutex mutex_;
  Order order_;  // most recently used first
  std::unordered_map<std::string, Order::iterator> index_;
  std::size_t bytes_ = 0;
};

}  // namespace velmora
