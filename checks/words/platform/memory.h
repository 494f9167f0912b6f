// How much memory the threads hold at once: a budget of bytes that they
// share out, and the allocator told to give large blocks back to the system
// when they are freed, rather than keep them, so that many threads that
// each met a large file do not hold its memory to the end. What is
// allocated is the callers' business.
#ifndef WORDS_PLATFORM_MEMORY_H_
#define WORDS_PLATFORM_MEMORY_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace words {

// A number of bytes that threads share: each takes what it is about to hold
// and gives it back after, so that what all hold at once stays within the
// budget. A thread that needs more than is left waits, unless no other
// holds any: then it takes what it needs, however much, so that one large
// need never waits for ever. Beside that, a thread may keep memory idle
// between uses (a buffer for the next file) as long as what is taken and
// kept fits in the budget; kept memory never makes take() wait, since an
// idle thread may never come back to give it up.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t bytes) : total_(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Takes `bytes`, waiting until they are free.
  void take(std::size_t bytes);
  // Gives `bytes` back. REQUIRES: taken before.
  void give(std::size_t bytes);

  // Returns true iff `bytes` more may be kept idle: what is taken and kept
  // with them stays within the budget, and what is kept within half of it;
  // they are then counted as kept until unkeep(bytes). Nothing waits. A
  // caller refused gives its memory up.
  bool keep(std::size_t bytes);
  // Stops counting `bytes` as kept. REQUIRES: kept before.
  void unkeep(std::size_t bytes);

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t total_;
  std::size_t held_ = 0;
  std::size_t kept_ = 0;
};

// Has the allocator give blocks of 1 MB or more back when they are freed.
// Affects the whole process; calling it again changes nothing.
void giveLargeBlocksBack();

// Under a limit of address space (RLIMIT_AS), has the allocator keep as
// many per-thread pools as the limit has room for, so that a run near the
// limit fails as soon as memory runs out rather than slowing to a system
// call per allocation. Without a limit it changes nothing. Affects the
// whole process; call it before threads allocate.
void fitPoolsToAddressSpace();

}  // namespace words

#endif  // WORDS_PLATFORM_MEMORY_H_
