// The ordered walk's workers: each claims the earliest waiting nodes in
// batches under the lock, runs them, and sleeps when there is no work or
// no room ahead of the taker; a node finished wakes only the threads that
// have something new to do.
#include <algorithm>
#include <mutex>
#include <new>
#include <thread>

#include "platform/ordered_walk_core.h"

namespace words {

void OrderedWalkCore::finish(Node& node) {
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
  if (threads_ == 0) {
    // Without workers the taker does every node in walk order: queued
    // children would only be held until the end, a node for every entry.
    node.state.store(Node::kDone);
    return;
  }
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

void OrderedWalkCore::popLocked(std::vector<std::shared_ptr<Node>>& batch) {
  const std::size_t ahead = ahead_.load();
  const std::size_t share = queue_.size() / (2 * (threads_ + 1));
  const std::size_t want =
      ahead < kAhead ? std::min(std::clamp<std::size_t>(share, 1, kMaxBatch),
                                kAhead - ahead)
                     : 0;
  while (!queue_.empty() && batch.size() < want) {
    std::shared_ptr<Node> next = queue_.top();
    queue_.pop();
    Node::State waiting = Node::kWaiting;
    if (!next->state.compare_exchange_strong(waiting, Node::kClaimed)) {
      continue;  // the taker has it
    }
    next->byWorker = true;
    ahead_.fetch_add(1);
    batch.push_back(std::move(next));
  }
  queued_.store(queue_.size(), std::memory_order_relaxed);
}

void OrderedWalkCore::workLoop(std::size_t worker) {
  std::vector<std::shared_ptr<Node>> batch;
  // A worker without room for its batch takes no work, as if it had not
  // started; the taker does what is left. With the room made here, the
  // loop allocates nothing of its own.
  try {
    batch.reserve(kMaxBatch);
  } catch (const std::bad_alloc&) {
    return;
  }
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
      Node::State claimed = Node::kClaimed;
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

void OrderedWalkCore::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

}  // namespace words
