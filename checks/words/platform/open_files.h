// The budget of files that the file-system code holds open at once, shared
// by every thread. The budget is a share of what the process may open, so
// that many threads reading at once never run out of descriptors under a
// low limit; and when the system still says that too many files are open
// (descriptors held elsewhere), an opener waits for another to close one
// rather than fail. Used only inside the file-system code.
#ifndef WORDS_PLATFORM_OPEN_FILES_H_
#define WORDS_PLATFORM_OPEN_FILES_H_

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace words {

class OpenFiles {
 public:
  // A budget of `size` places. The file-system code uses the one of the
  // process, get().
  explicit OpenFiles(std::size_t size) : size_(size) {}

  // The one budget of the process: sizeForLimit of its limit on open
  // descriptors.
  static OpenFiles& get();

  // Returns the places of a budget under a limit of `limit` open
  // descriptors (0 for no limit): half of those above the standard three,
  // between 1 and 64, so that what other code opens keeps the rest.
  static std::size_t sizeForLimit(std::size_t limit);

  // Waits for a place in the budget and takes it.
  void acquire();
  // Gives a place back.
  void release();

  // Called by a holder of a place whose open failed with `errnum`. Returns
  // true when the failure is for too many open files and another holder
  // may close one: then it has waited until one did, and the open is worth
  // trying again. Returns false when the failure stands.
  bool waitToRetry(int errnum);

 private:
  // Takes a place if one is free.
  bool tryAcquire();

  std::mutex mutex_;
  std::condition_variable released_;
  const std::size_t size_;
  std::atomic<std::size_t> held_{0};
  std::atomic<std::size_t> releases_{0};  // every release, for waitToRetry
  std::atomic<std::size_t> waiting_{0};   // threads waiting for a release
};

// A place in the budget, held while it lives.
class OpenFileSlot {
 public:
  OpenFileSlot() { OpenFiles::get().acquire(); }
  ~OpenFileSlot() { OpenFiles::get().release(); }
  OpenFileSlot(const OpenFileSlot&) = delete;
  OpenFileSlot& operator=(const OpenFileSlot&) = delete;
};

// Calls `open` (which returns a descriptor or a pointer, and sets errno on
// failure) until it succeeds or fails for good, waiting for a descriptor
// to be closed elsewhere when too many are open, and retrying when a
// signal interrupts it. REQUIRES: the caller holds an OpenFileSlot.
template <class Open>
auto openWaiting(Open open) {
  for (;;) {
    auto opened = open();
    if (opened) return opened;
    const int errnum = errno;
    if (errnum == EINTR) continue;
    if (!OpenFiles::get().waitToRetry(errnum)) {
      errno = errnum;
      return opened;
    }
  }
}

}  // namespace words

#endif  // WORDS_PLATFORM_OPEN_FILES_H_
