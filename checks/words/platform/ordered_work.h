// Jobs run on worker threads while their results are taken back in the
// order the jobs were added, and how many threads the machine runs at once. The
// caller adds jobs as it finds them and takes results one after another, so
// that work done in parallel is used exactly as if it had been done in turn.
// Nothing here knows what a job does.
#ifndef WORDS_PLATFORM_ORDERED_WORK_H_
#define WORDS_PLATFORM_ORDERED_WORK_H_

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace words {

// Returns the number of threads the machine runs at once, at least 1.
inline std::size_t hardwareThreads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

template <class R>
class OrderedWork {
 public:
  // Starts up to `workers` threads; with none (or none to be had), every
  // job runs on the thread that takes its result.
  explicit OrderedWork(std::size_t workers) {
    for (std::size_t i = 0; i < workers; ++i) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // fewer workers; the takers run what is left
      }
    }
  }

  // Stops the workers; jobs not yet started are dropped.
  ~OrderedWork() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // Adds a job; it is known by the number of jobs added before it.
  void add(std::function<R()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_.push_back({std::move(job), std::nullopt, false});
    }
    ready_.notify_one();
  }

  // The number of jobs added so far.
  std::size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size();
  }

  // Returns the result of job `i`, waiting for it (or running it here when
  // no worker has started it). Each result can be taken once.
  // REQUIRES: i < size(), and job i not taken before.
  R take(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_[i];
    if (!slot.started) {
      slot.started = true;
      std::function<R()> job = std::move(slot.job);
      lock.unlock();
      R result = job();
      return result;
    }
    done_.wait(lock, [&] { return slot.result.has_value(); });
    R result = std::move(*slot.result);
    slot.result.reset();
    return result;
  }

 private:
  struct Slot {
    std::function<R()> job;
    std::optional<R> result;
    bool started;
  };

  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return closing_ || next_ < slots_.size(); });
      if (closing_) return;
      Slot& slot = slots_[next_++];
      if (slot.started) continue;  // a taker ran it already
      slot.started = true;
      std::function<R()> job = std::move(slot.job);
      lock.unlock();
      R result = job();
      lock.lock();
      slot.result = std::move(result);
      done_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable ready_;  // a job was added, or closing
  std::condition_variable done_;   // a result was stored
  std::deque<Slot> slots_;         // deque: slots never move
  std::size_t next_ = 0;           // the first slot no worker has looked at
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace words

#endif  // WORDS_PLATFORM_ORDERED_WORK_H_
