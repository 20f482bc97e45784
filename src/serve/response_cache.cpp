/*
 * Keeps a list in order of use and an index of iterators into it, both changed under one mutex
 * along with the byte total.
 */
#include "serve/response_cache.h"

namespace velmora {

std::size_t ResponseCache::CostOf(const Entry& entry) {
  return entry.Key.size() + entry.Picture->Bytes.size() + entry.Picture->EntityTag.size();
}

void ResponseCache::Drop(Order::iterator entry) {
  // The list node goes last, because the cost and the index key are read from it.
  bytes_ -= CostOf(*entry);
  index_.erase(entry->Key);
  order_.erase(entry);
}

std::shared_ptr<const EncodedPicture> ResponseCache::Find(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->Picture;
}

void ResponseCache::Keep(const std::string& key, std::shared_ptr<const EncodedPicture> picture) {
  Entry entry{key, std::move(picture)};
  const std::size_t cost = CostOf(entry);
  // This also ends the eviction loop below: a cost within the bound fits at the latest when the
  // list is empty.
  if (cost > bound_) return;
  const std::lock_guard lock(mutex_);
  // An old picture of the key leaves first, so its bytes don't count against the new one.
  if (const auto found = index_.find(key); found != index_.end()) Drop(found->second);
  while (bytes_ + cost > bound_) Drop(std::prev(order_.end()));
  order_.push_front(std::move(entry));
  index_.emplace(key, order_.begin());
  bytes_ += cost;
}

std::size_t ResponseCache::Bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t ResponseCache::Count() const {
  const std::lock_guard lock(mutex_);
  return order_.size();
}

}  // namespace velmora
