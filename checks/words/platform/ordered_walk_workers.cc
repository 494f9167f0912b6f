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

void OrderedWalkCore::Runs::push(std::vector<std::shared_ptr<Node>>&& nodes) {
  const std::size_t count = nodes.size();
  runs_.push_back({std::move(nodes), 0});
  size_ += count;
  // Up the heap to where the run's first key belongs.
  for (std::size_t at = runs_.size() - 1; at > 0;) {
    const std::size_t parent = (at - 1) / 2;
    if (!(runs_[at].key() < runs_[parent].key())) break;
    std::swap(runs_[at], runs_[parent]);
    at = parent;
  }
}

std::shared_ptr<OrderedWalkCore::Node> OrderedWalkCore::Runs::take() {
  Run& first = runs_.front();
  std::shared_ptr<Node> node = std::move(first.nodes[first.next++]);
  --size_;
  if (first.next == first.nodes.size()) {
    std::swap(runs_.front(), runs_.back());
    runs_.pop_back();
  }
  if (!runs_.empty()) siftDown(0);
  return node;
}

void OrderedWalkCore::Runs::siftDown(std::size_t at) {
  for (;;) {
    std::size_t least = at;
    for (const std::size_t child : {2 * at + 1, 2 * at + 2}) {
      if (child < runs_.size() && runs_[child].key() < runs_[least].key()) {
        least = child;
      }
    }
    if (least == at) return;
    std::swap(runs_[at], runs_[least]);
    at = least;
  }
}

void OrderedWalkCore::Runs::drainTo(std::vector<std::shared_ptr<Node>>& out) {
  for (Run& run : runs_) {
    for (std::size_t k = run.next; k < run.nodes.size(); ++k) {
      out.push_back(std::move(run.nodes[k]));
    }
  }
  runs_.clear();
  size_ = 0;
}

std::shared_ptr<OrderedWalkCore::Node> OrderedWalkCore::finish(Node& node,
                                                               bool keepOne) {
  if (node.kind != Node::kDir) {
    markDone(node);
    return nullptr;
  }
  if (threads_ == 0) {
    // Without workers the taker does every node in walk order: queued
    // children would only be held until the end, a node for every entry.
    node.state.store(Node::kDone);
    return nullptr;
  }
  // A worker goes on with the earliest child itself, as with the first of
  // a batch: claimed while no other thread can see it, since none looks at
  // the children before the listing is done. Directories of a file or two
  // would otherwise cost a turn of the lock for each child.
  std::shared_ptr<Node> kept;
  std::size_t first = 0;  // the children from here on are queued
  if (keepOne && ahead_.load() < kAhead) {
    while (first < node.children.size() &&
           node.children[first]->kind == Node::kFault) {
      ++first;
    }
    if (first < node.children.size()) {
      kept = node.children[first++];
      ahead_.fetch_add(1);
      kept->state.store(Node::kClaimed);
    } else {
      first = 0;
    }
  }
  // The run is made before the lock is taken. A node left out of the
  // queue, for want of memory, is done by the taker when it comes to it,
  // as is any that no worker has begun.
  std::vector<std::shared_ptr<Node>> run;
  try {
    run.reserve(node.children.size() - first);
    for (std::size_t k = first; k < node.children.size(); ++k) {
      if (node.children[k]->kind != Node::kFault) {
        run.push_back(node.children[k]);
      }
    }
  } catch (const std::bad_alloc&) {
    run.clear();
  }
  if (run.empty()) {
    markDone(node);
    return kept;
  }
  const std::size_t queued = run.size();
  std::size_t workers = 0;
  bool taker = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      queue_.push(std::move(run));
    } catch (const std::bad_alloc&) {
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
  return kept;
}

void OrderedWalkCore::markDone(Node& node) {
  node.state.store(Node::kDone);
  if (waitingFor_.load() == &node) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    done_.notify_all();
  }
}

void OrderedWalkCore::popLocked(std::vector<std::shared_ptr<Node>>& batch) {
  const std::size_t ahead = ahead_.load();
  const std::size_t share = queue_.size() / (2 * (threads_ + 1));
  const std::size_t want =
      ahead < kAhead ? std::min(std::clamp<std::size_t>(share, 1, kMaxBatch),
                                kAhead - ahead)
                     : 0;
  while (!queue_.empty() && batch.size() < want) {
    std::shared_ptr<Node> next = queue_.take();
    // Counted before it is claimed: whoever begins a claimed node, the
    // taker among them, may find it counted.
    ahead_.fetch_add(1);
    Node::State waiting = Node::kWaiting;
    if (!next->state.compare_exchange_strong(waiting, Node::kClaimed)) {
      ahead_.fetch_sub(1);
      continue;  // the taker has it
    }
    batch.push_back(std::move(next));
  }
  queued_.store(queue_.size(), std::memory_order_relaxed);
}

std::shared_ptr<OrderedWalkCore::Node> OrderedWalkCore::claimForTaker() {
  if (queued_.load(std::memory_order_relaxed) == 0) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  while (!queue_.empty()) {
    std::shared_ptr<Node> next = queue_.take();
    Node::State waiting = Node::kWaiting;
    if (next->state.compare_exchange_strong(waiting, Node::kRunning)) {
      queued_.store(queue_.size(), std::memory_order_relaxed);
      return next;
    }
  }
  queued_.store(0, std::memory_order_relaxed);
  return nullptr;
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
    for (const auto& claimed : batch) {
      // Each node, then the earliest child of each directory listed, for
      // as long as the taker has not come to it first.
      for (std::shared_ptr<Node> node = claimed; node != nullptr;) {
        if (stopping_) return;
        Node::State state = Node::kClaimed;
        if (!node->state.compare_exchange_strong(state, Node::kRunning)) {
          break;
        }
        node->byWorker = true;
        runNode(*node, worker);
        node = finish(*node, true);
      }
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
