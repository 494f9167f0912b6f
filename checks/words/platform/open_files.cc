// The budget of open files: half of the descriptors above the standard three
// that the process may open, between 1 and 64; the rest stay for what other
// code opens.
#include "platform/open_files.h"

#include <sys/resource.h>

#include <algorithm>

namespace words {

std::size_t OpenFiles::sizeForLimit(std::size_t limit) {
  if (limit == 0) return 64;
  return std::clamp<std::size_t>(limit > 3 ? (limit - 3) / 2 : 1, 1, 64);
}

namespace {

std::size_t budgetOfLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY) {
    return OpenFiles::sizeForLimit(0);
  }
  return OpenFiles::sizeForLimit(static_cast<std::size_t>(limit.rlim_cur));
}

}  // namespace

OpenFiles& OpenFiles::get() {
  static OpenFiles budget(budgetOfLimit());
  return budget;
}

bool OpenFiles::tryAcquire() {
  std::size_t held = held_.load(std::memory_order_relaxed);
  while (held < size_) {
    if (held_.compare_exchange_weak(held, held + 1,
                                    std::memory_order_acquire)) {
      return true;
    }
  }
  return false;
}

void OpenFiles::acquire() {
  // Nearly always there is room: taken without the lock.
  if (tryAcquire()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiting_;
  released_.wait(lock, [this] { return tryAcquire(); });
  --waiting_;
}

void OpenFiles::release() {
  held_.fetch_sub(1);
  releases_.fetch_add(1);
  // Only a waiter needs telling; taking the lock first keeps a waiter that
  // is about to sleep from missing it.
  if (waiting_.load(std::memory_order_seq_cst) > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
  }
  if (waiting_.load() > 0) released_.notify_all();
}

bool OpenFiles::waitToRetry(int errnum) {
  if (errnum != EMFILE && errnum != ENFILE) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  // Only another holder can close a descriptor that this one waits for.
  if (held_.load() <= 1) return false;
  const std::size_t seen = releases_.load();
  ++waiting_;
  released_.wait(lock,
                 [&] { return releases_.load() != seen || held_.load() <= 1; });
  --waiting_;
  return true;
}

}  // namespace words
