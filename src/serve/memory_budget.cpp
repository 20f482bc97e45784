/*
 * Counts bytes in one atomic total, which a reservation changes only by the difference between its
 * old and new sizes; a move empties the source, so no share is given back twice.
 */
#include "serve/memory_budget.h"

#include <utility>

#include "velmora/error.h"

namespace velmora {

bool MemoryBudget::TryReserve(std::size_t bytes) {
  std::size_t used = used_.load();
  do {
    // Subtracting cannot wrap, as used never passes limit_: with a limit of 100 and 70 used, 30
    // fits and 31 does not. A failed exchange reloads used, and the test runs again.
    if (bytes > limit_ - used) return false;
  } while (!used_.compare_exchange_weak(used, used + bytes));
  return true;
}

void MemoryBudget::Release(std::size_t bytes) { used_ -= bytes; }

MemoryReservation::MemoryReservation(MemoryReservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryReservation& MemoryReservation::operator=(MemoryReservation&& other) noexcept {
  if (this != &other) {
    if (budget_ != nullptr) budget_->Release(bytes_);
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

MemoryReservation::~MemoryReservation() {
  if (budget_ != nullptr) budget_->Release(bytes_);
}

bool MemoryReservation::TryResize(std::size_t bytes) {
  if (budget_ != nullptr && bytes > bytes_ && !budget_->TryReserve(bytes - bytes_)) return false;
  if (budget_ != nullptr && bytes < bytes_) budget_->Release(bytes_ - bytes);
  bytes_ = bytes;
  return true;
}

void MemoryReservation::Resize(std::size_t bytes) {
  if (!TryResize(bytes)) {
    throw VelmoraError(ErrorKind::OutOfMemory,
                       "the service is using the memory --max-memory gives it; try again");
  }
}

}  // namespace velmora
