// A directory walk whose work runs on worker threads while its results are
// taken in walk order. Workers list directories and do the work of entries
// alike, always the earliest in walk order that is waiting, so listing
// keeps up with the work and neither waits on one thread; the thread that
// takes the results meets them exactly as a walk in turn would, and runs
// what it waits for itself when no worker has begun it. Workers run at
// most a few thousand entries ahead of the taker, so what the walk holds
// stays the same however large the tree. Nothing here knows what the work
// is; how many threads the process may run at once is here too.
#ifndef WORDS_PLATFORM_ORDERED_WALK_H_
#define WORDS_PLATFORM_ORDERED_WALK_H_

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <queue>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace words {

// Returns the number of processors this process may run on (its affinity,
// as taskset sets it), at least 1.
std::size_t hardwareThreads();

// J is what an entry's work needs, R what the work gives.
template <class J, class R>
class OrderedWalk {
 public:
  // Called in walk order for a directory (the start too): whether to walk
  // into it; an error is a fault at its place.
  using EnterFn =
      std::function<Result<Visit>(const std::string& path, const DirEntry&)>;
  // Called for every other entry (and for a start that is no directory):
  // the work to do for it, or none; an error is a fault at its place.
  using PickFn = std::function<Result<std::optional<J>>(const std::string& path,
                                                        const DirEntry&)>;
  // Does the work of one entry on worker `worker`, from 0 to threads: the
  // last is the thread that takes the results.
  using WorkFn = std::function<R(J& job, std::size_t worker)>;
  // Takes one result, in walk order; false stops the walk.
  using TakeFn = std::function<bool(R& result)>;

  OrderedWalk(EnterFn enter, PickFn pick, WorkFn work)
      : enter_(std::move(enter)),
        pick_(std::move(pick)),
        work_(std::move(work)) {}

  OrderedWalk(const OrderedWalk&) = delete;
  OrderedWalk& operator=(const OrderedWalk&) = delete;

  // Walks the tree at `start` depth first in ascending byte order of names,
  // never following links, with `threads` workers, and hands each result to
  // `take` in walk order. Returns the first fault in walk order (a failure
  // to examine the start or to list a directory, as walkTree words it, or
  // what enter or pick returned), unless take stopped the walk before it.
  Error run(const std::string& start, std::size_t threads, const TakeFn& take) {
    auto [entry, err] = examine(start);
    if (err) return err;
    root_ = std::make_shared<Node>();
    root_->path = start;
    root_->entry = entry;
    if (entry.isDir) {
      root_->kind = Node::kDir;
      if (auto [visit, enterErr] = enter_(start, entry); enterErr) {
        return enterErr;
      } else if (visit == Visit::kSkip) {
        return {};
      }
    } else if (Error pickErr = prepare(*root_); pickErr) {
      return pickErr;
    }
    queue_.push(root_);
    queued_.store(1, std::memory_order_relaxed);
    threads_ = threads;
    for (std::size_t i = 0; i < threads; ++i) {
      try {
        workers_.emplace_back([this, i] { workLoop(i); });
      } catch (const std::system_error&) {
        break;  // fewer workers; the taker does what is left
      }
    }
    bool stopped = false;
    Error fault = takeAll(*root_, take, stopped);
    stop();
    return fault;
  }

  ~OrderedWalk() { stop(); }

 private:
  struct Node {
    enum Kind { kDir, kWork, kFault } kind = kWork;
    std::vector<std::uint32_t> key;  // the node's place in walk order
    std::string path;
    DirEntry entry;
    // kWaiting in the queue, kClaimed in a worker's batch, kRunning once a
    // thread has begun it (the taker may begin one that waits in a batch);
    // kDone is stored after the work,
    // and a thread that sees it sees the node's result or children.
    enum State { kWaiting, kClaimed, kRunning, kDone };
    std::atomic<State> state{kWaiting};
    bool byWorker = false;    // begun by a worker: counts in ahead_
    std::optional<J> job;     // kWork
    std::optional<R> result;  // kWork, once done
    // kDir, once listed. Shared with the queue, which may hold a node that
    // the taker did itself and has dropped, until a worker passes it by.
    std::vector<std::shared_ptr<Node>> children;
    Error fault;  // kFault, or a failed listing
  };

  struct Later {
    bool operator()(const std::shared_ptr<Node>& a,
                    const std::shared_ptr<Node>& b) const {
      return b->key < a->key;
    }
  };

  // Turns a node that is no directory into work or a fault; returns an
  // error when pick did, or none, with the node left without work.
  Error prepare(Node& node) {
    auto [job, err] = pick_(node.path, node.entry);
    if (err) return err;
    if (job) node.job = std::move(*job);
    return {};
  }

  // Lists a directory and makes its children, in order: directories it
  // enters, work, and faults at their places.
  void list(Node& dir) {
    auto [entries, err] = listDirectory(dir.path);
    if (err) {
      dir.fault = err;
      return;
    }
    for (DirEntry& entry : entries) {
      auto child = std::make_shared<Node>();
      child->key = dir.key;
      child->key.push_back(static_cast<std::uint32_t>(dir.children.size()));
      child->path =
          dir.path == "/" ? "/" + entry.name : dir.path + "/" + entry.name;
      child->entry = std::move(entry);
      if (child->entry.isDir) {
        auto [visit, enterErr] = enter_(child->path, child->entry);
        if (enterErr) {
          child->kind = Node::kFault;
          child->fault = enterErr;
        } else if (visit == Visit::kSkip) {
          continue;
        } else {
          child->kind = Node::kDir;
        }
      } else if (Error pickErr = prepare(*child); pickErr) {
        child->kind = Node::kFault;
        child->fault = pickErr;
      } else if (!child->job) {
        continue;
      }
      dir.children.push_back(std::move(child));
    }
  }

  // Lists a directory or does an entry's work.
  void runNode(Node& node, std::size_t worker) {
    if (node.kind == Node::kDir) {
      try {
        list(node);
      } catch (const std::bad_alloc&) {
        node.children.clear();
        node.fault = osError("readdirent", node.path, ENOMEM);
      }
    } else if (node.kind == Node::kWork) {
      node.result.emplace(work_(*node.job, worker));
      node.job.reset();
    }
  }

  // Marks a node done. A directory's listing is queued under the lock and
  // wakes as many sleeping workers as it has new work for; an entry's work
  // is marked without the lock, which is taken only when the taker waits
  // for that very node (so it cannot miss the news between its look at the
  // state and its sleep).
  void finish(Node& node) {
    if (node.kind != Node::kDir) {
      node.state.store(Node::kDone);
      if (waitingFor_.load() == &node) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        done_.notify_all();
      }
      return;
    }
    std::size_t queued = 0;
    std::size_t workers = 0;
    bool taker = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      try {
        for (auto& child : node.children) {
          if (child->kind == Node::kFault) continue;
          queue_.push(child);
          ++queued;
        }
      } catch (const std::bad_alloc&) {
        // A node left out of the queue is done by the taker when it comes
        // to it, as is any that no worker has begun.
      }
      queued_.store(queue_.size(), std::memory_order_relaxed);
      node.state.store(Node::kDone);
      taker = waitingFor_.load() == &node;
      workers = std::min(queued, idle_.load());
    }
    // Waking a thread costs a system call: only as many workers as have new
    // work and sleep for want of it.
    if (taker) done_.notify_all();
    for (std::size_t i = 0; i < workers; ++i) ready_.notify_one();
  }

  // Takes the earliest nodes that wait into `batch`: one when work is
  // scarce, more when the queue is long, so that a worker takes the lock
  // once for several files. REQUIRES: mutex_ held.
  void popLocked(std::vector<std::shared_ptr<Node>>& batch) {
    const std::size_t ahead = ahead_.load();
    const std::size_t share = queue_.size() / (2 * (threads_ + 1));
    const std::size_t want =
        ahead < kAhead ? std::min(std::clamp<std::size_t>(share, 1, kMaxBatch),
                                  kAhead - ahead)
                       : 0;
    while (!queue_.empty() && batch.size() < want) {
      std::shared_ptr<Node> next = queue_.top();
      queue_.pop();
      typename Node::State waiting = Node::kWaiting;
      if (!next->state.compare_exchange_strong(waiting, Node::kClaimed)) {
        continue;  // the taker has it
      }
      next->byWorker = true;
      ahead_.fetch_add(1);
      batch.push_back(std::move(next));
    }
    queued_.store(queue_.size(), std::memory_order_relaxed);
  }

  void workLoop(std::size_t worker) {
    std::vector<std::shared_ptr<Node>> batch;
    batch.reserve(kMaxBatch);
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        popLocked(batch);
        if (batch.empty() && !stopping_) {
          // Work comes in bursts, as directories are listed: a short spin
          // finds the next burst without going to sleep and back.
          lock.unlock();
          for (int spin = 0; spin < kSpins && !stopping_.load() &&
                             queued_.load(std::memory_order_relaxed) == 0;
               ++spin) {
            std::this_thread::yield();
          }
          lock.lock();
          popLocked(batch);
          while (batch.empty() && !stopping_) {
            ++idle_;
            ready_.wait(lock, [&] {
              return stopping_ || (!queue_.empty() && ahead_.load() < kAhead);
            });
            --idle_;
            popLocked(batch);
          }
        }
      }
      for (auto& node : batch) {
        if (stopping_) return;
        typename Node::State claimed = Node::kClaimed;
        if (!node->state.compare_exchange_strong(claimed, Node::kRunning)) {
          continue;  // the taker came to it first
        }
        runNode(*node, worker);
        finish(*node);
      }
      batch.clear();
      if (stopping_) return;
    }
  }

  // Waits until `node` is done, doing it here when no worker has begun it:
  // when it waits in the queue or behind others in a worker's batch, the
  // taker would otherwise wait for that one worker's batch while the rest
  // run ahead.
  void await(Node& node) {
    typename Node::State state = node.state.load();
    while (state == Node::kWaiting || state == Node::kClaimed) {
      if (node.state.compare_exchange_weak(state, Node::kRunning)) {
        runNode(node, workers_.size());
        finish(node);
        return;
      }
    }
    // A node seen done has its result or children in view: the lock is
    // only for sleeping, and taking it for every node would make the taker
    // queue behind the workers on it, once per entry.
    if (node.state.load() == Node::kDone) return;
    std::unique_lock<std::mutex> lock(mutex_);
    waitingFor_.store(&node);
    done_.wait(lock, [&] { return node.state.load() == Node::kDone; });
    waitingFor_.store(nullptr);
  }

  // Takes the results under `node` in walk order; a node's children are
  // dropped once taken, so what is held stays near the taker.
  Error takeAll(Node& node, const TakeFn& take, bool& stopped) {
    if (node.kind == Node::kFault) return node.fault;
    await(node);
    if (node.kind == Node::kWork) {
      if (!take(*node.result)) stopped = true;
      node.result.reset();
      passed(node);
      return {};
    }
    passed(node);
    if (node.fault) return node.fault;
    for (auto& child : node.children) {
      if (Error err = takeAll(*child, take, stopped)) return err;
      if (stopped) return {};
      child.reset();
    }
    return {};
  }

  // Gives back the room that `node` took in the window of workers ahead of
  // the taker. Workers wait for room only when the window is full, so only
  // the step down from full wakes one; it cannot miss a worker that is
  // about to wait, which looks at the window under the lock after counting
  // itself idle.
  void passed(const Node& node) {
    if (!node.byWorker) return;
    if (ahead_.fetch_sub(1) == kAhead && idle_.load() > 0) {
      { std::lock_guard<std::mutex> lock(mutex_); }
      ready_.notify_one();
    }
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
  }

  EnterFn enter_;
  PickFn pick_;
  WorkFn work_;
  std::shared_ptr<Node> root_;

  std::mutex mutex_;
  std::condition_variable ready_;  // work was queued, or stopping
  std::condition_variable done_;   // the node the taker waits for is done
  std::priority_queue<std::shared_ptr<Node>, std::vector<std::shared_ptr<Node>>,
                      Later>
      queue_;
  // The node the taker sleeps for, or none; set under the lock.
  std::atomic<const Node*> waitingFor_{nullptr};
  std::atomic<std::size_t> idle_{0};  // workers waiting for work or room
  // Nodes that workers began and the taker has not passed yet: at most
  // kAhead, so that workers that race ahead of a slow file keep no more
  // than that many results and listings, however large the tree.
  std::atomic<std::size_t> ahead_{0};
  std::size_t threads_ = 0;  // workers asked for; set before they start
  // The queue's size, read without the lock by workers that look for work.
  std::atomic<std::size_t> queued_{0};
  std::atomic<bool> stopping_{false};
  static constexpr int kSpins = 64;
  static constexpr std::size_t kMaxBatch = 16;
  static constexpr std::size_t kAhead = 16384;
  std::vector<std::thread> workers_;
};

}  // namespace words

#endif  // WORDS_PLATFORM_ORDERED_WALK_H_
