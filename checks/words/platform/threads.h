// How many threads the process may run at once, and how many of them a
// walk hands its work to: the processors of the process's affinity mask,
// which taskset and container limits narrow, rather than every processor
// of the machine.
#ifndef WORDS_PLATFORM_THREADS_H_
#define WORDS_PLATFORM_THREADS_H_

#include <cstddef>

namespace words {

// Returns the number of processors this process may run on (its affinity,
// as taskset sets it), at least 1.
std::size_t hardwareThreads();

// Returns how many worker threads a walk starts beside the thread that
// takes its results: one for each processor but one, since the taker works
// too while it waits, and none on a single processor, where handing each
// piece of work to a worker and waiting for it would only add switches
// between two threads on one core; the taker then does everything itself.
std::size_t workerThreads();

}  // namespace words

#endif  // WORDS_PLATFORM_THREADS_H_
