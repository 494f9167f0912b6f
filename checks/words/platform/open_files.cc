// The budget of open files: half of the descriptors above the standard three
// that the process may open, between 1 and 64; the rest stay for what other
// code opens.
#include "platform/open_files.h"

#include <sys/resource.h>

#include <algorithm>

namespace words {

namespace {

std::size_t budgetOfLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY) {
    return 64;
  }
  const auto cur = static_cast<std::size_t>(limit.rlim_cur);
  return std::clamp<std::size_t>(cur > 3 ? (cur - 3) / 2 : 1, 1, 64);
}

}  // namespace

OpenFiles& OpenFiles::get() {
  static OpenFiles budget(budgetOfLimit());
  return budget;
}

void OpenFiles::acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  released_.wait(lock, [this] { return held_ < size_; });
  ++held_;
}

void OpenFiles::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --held_;
    ++releases_;
  }
  released_.notify_all();
}

bool OpenFiles::waitToRetry(int errnum) {
  if (errnum != EMFILE && errnum != ENFILE) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  // Only another holder can close a descriptor that this one waits for.
  if (held_ <= 1) return false;
  const std::size_t seen = releases_;
  released_.wait(lock, [&] { return releases_ != seen || held_ <= 1; });
  return true;
}

}  // namespace words
