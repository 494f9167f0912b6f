// How many threads the process may run at once: the processors of its
// affinity mask, which taskset and container limits narrow, rather than
// every processor of the machine.
#include "platform/ordered_walk.h"

#include <sched.h>

#include <algorithm>

namespace words {

std::size_t hardwareThreads() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace words
