// Jobs run on worker threads while their results are taken back in the
// order the jobs were added, and how many threads the process may run at
// once. The caller adds jobs as it finds them and takes results one after
// another, so that work done in parallel is used exactly as if it had been
// done in turn. Each job is told which worker runs it, so that a worker can
// keep state of its own from job to job. Nothing here knows what a job does.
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

// Returns the number of processors this process may run on (its affinity,
// as taskset sets it), at least 1.
std::size_t hardwareThreads();

template <class R>
class OrderedWork {
 public:
  // A job: given the index of the worker that runs it, from 0 to
  // workers(), the last being the thread that takes results.
  using Job = std::function<R(std::size_t worker)>;

  // Starts up to `workers` threads; with none (or none to be had), every
  // job runs on the thread that takes its result. At most `ahead` jobs are
  // waiting or running at once: add() waits for a result to be taken
  // beyond that, so the work held in memory stays bounded.
  OrderedWork(std::size_t workers, std::size_t ahead) : ahead_(ahead) {
    for (std::size_t i = 0; i < workers; ++i) {
      try {
        threads_.emplace_back([this, i] { work(i); });
      } catch (const std::system_error&) {
        break;  // fewer workers; the taker runs what is left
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

  // The index that the thread taking results has as a worker.
  std::size_t workers() const { return threads_.size(); }

  // Returns true iff as many jobs as may be are waiting or running: the
  // caller takes the next result before it adds more.
  bool full() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size() >= ahead_;
  }

  // Adds a job after every job added so far.
  void add(Job job) {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_.push_back({std::move(job), std::nullopt, false});
      wake = idle_ > 0;
    }
    // A worker that is busy takes the job when it is done; waking one that
    // is not costs a system call, so only an idle one is woken.
    if (wake) ready_.notify_one();
  }

  // Returns true iff a job has been added whose result is not taken yet.
  bool pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !slots_.empty();
  }

  // Returns true iff the next result to take is there already.
  bool nextReady() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !slots_.empty() && slots_.front().result.has_value();
  }

  // Returns the result of the earliest job whose result is not taken yet,
  // waiting for it (or running it here when no worker has started it).
  // REQUIRES: pending().
  R takeNext() {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_.front();
    if (!slot.started) {
      slot.started = true;
      Job job = std::move(slot.job);
      lock.unlock();
      R result = job(threads_.size());
      lock.lock();
      slots_.pop_front();
      ++taken_;
      return result;
    }
    ++takerWaiting_;
    done_.wait(lock, [&] { return slot.result.has_value(); });
    --takerWaiting_;
    R result = std::move(*slot.result);
    slots_.pop_front();
    ++taken_;
    return result;
  }

 private:
  struct Slot {
    Job job;
    std::optional<R> result;
    bool started;
  };

  void work(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // The first slot that no worker has looked at; the taker may have
      // taken some that none had.
      const auto hasWork = [&] {
        if (next_ < taken_) next_ = taken_;
        return closing_ || next_ - taken_ < slots_.size();
      };
      if (!hasWork()) {
        ++idle_;
        ready_.wait(lock, hasWork);
        --idle_;
      }
      if (closing_) return;
      Slot& slot = slots_[next_ - taken_];
      ++next_;
      if (slot.started) continue;  // the taker ran it already
      slot.started = true;
      Job job = std::move(slot.job);
      lock.unlock();
      R result = job(index);
      lock.lock();
      slot.result = std::move(result);
      // The taker waits only for the earliest result.
      if (takerWaiting_ > 0 && &slot == &slots_.front()) done_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable ready_;  // a job was added, or closing
  std::condition_variable done_;   // a result was stored
  // The jobs whose results are not taken yet, the earliest first. A deque
  // keeps a slot in place while others are added and taken.
  std::deque<Slot> slots_;
  std::size_t taken_ = 0;  // results taken: the index of slots_.front()
  std::size_t next_ = 0;   // the first job that no worker has looked at
  std::size_t ahead_;
  std::size_t idle_ = 0;          // workers waiting for a job
  std::size_t takerWaiting_ = 0;  // 1 while the taker waits for a result
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace words

#endif  // WORDS_PLATFORM_ORDERED_WORK_H_
