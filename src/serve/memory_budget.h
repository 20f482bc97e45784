// The service's memory that grows with its requests, counted against one
// limit (--max-memory less what the process holds from its start): the
// pictures alive (cached or being sent), the renderers the studios keep, a
// drawing's own buffers and the request bodies being received. A
// reservation that would pass the limit fails at once, nothing waits, and
// the request that needed it is answered 503.
//
// MemoryBudget is lock-free and shared by every thread; a MemoryReservation
// is one holder's share, moved but not copied, given back at its end.
#pragma once

#include <atomic>
#include <cstddef>

namespace velmora {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t limit) : limit_(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Whether bytes more fit under the limit; if so they are counted.
  bool TryReserve(std::size_t bytes);
  void Release(std::size_t bytes);

  std::size_t Used() const { return used_.load(); }
  std::size_t Limit() const { return limit_; }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> used_{0};
};

class MemoryReservation {
 public:
  MemoryReservation() = default;  // of no budget: refuses nothing
  explicit MemoryReservation(MemoryBudget& budget) : budget_(&budget) {}
  MemoryReservation(MemoryReservation&& other) noexcept;
  MemoryReservation& operator=(MemoryReservation&& other) noexcept;
  ~MemoryReservation();

  // Holds bytes in all, more or fewer than before. Whether the budget had
  // them; if not, the reservation is left as it was.
  bool TryResize(std::size_t bytes);
  // The same, raising the out-of-memory error "the service is using the
  // memory --max-memory gives it; try again" when the budget has not them.
  void Resize(std::size_t bytes);

  std::size_t Bytes() const { return bytes_; }

 private:
  MemoryBudget* budget_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace velmora
