// The processors of the affinity mask, from sched_getaffinity.
#include "platform/threads.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace words {

std::size_t hardwareThreads() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  // Reached, for one, when the kernel's mask does not fit in cpu_set_t; hardware_concurrency may
  // return 0 for unknown, which max raises to 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t workerThreads() {
  const std::size_t processors = hardwareThreads();
  // Four processors give 3 workers, one gives 0.
  return processors > 1 ? processors - 1 : 0;
}

}  // namespace words
