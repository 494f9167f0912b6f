// The C library's allocator otherwise raises the size above which it maps
// blocks from the system each time such a block is freed, and then keeps
// the next ones of that size in its per-thread pools: sixteen workers that
// each read a file of some megabytes would hold them all. The budget is a
// count under a lock.
#include "platform/memory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

namespace words {

void giveLargeBlocksBack() { ::mallopt(M_MMAP_THRESHOLD, 1 << 20); }

void fitPoolsToAddressSpace() {
  // Each pool beside the first reserves 64 MB of address space up front.
  // A thread that cannot get one maps every block it allocates on its
  // own, a system call each, which slows a run near the limit to a crawl
  // instead of letting it fail; so a pool is allowed per 512 MB of the
  // limit, and below that all threads share the first.
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return;
  }
  const rlim_t pools = limit.rlim_cur / (rlim_t{512} << 20);
  ::mallopt(M_ARENA_MAX, static_cast<int>(std::clamp<rlim_t>(pools, 1, 64)));
}

void MemoryBudget::take(std::size_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= total_; });
  held_ += bytes;
}

void MemoryBudget::give(std::size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ -= bytes;
  }
  freed_.notify_all();
}

bool MemoryBudget::keep(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (held_ + kept_ + bytes > total_ || kept_ + bytes > total_ / 2) {
    return false;
  }
  kept_ += bytes;
  return true;
}

void MemoryBudget::unkeep(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  kept_ -= bytes;
}

}  // namespace words
