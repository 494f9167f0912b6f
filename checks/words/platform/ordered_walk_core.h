// The ordered walk's machinery, which knows the work of an entry only as a
// WalkItem: the tree of nodes and the taker (ordered_walk.cc), and the
// workers that claim and run nodes ahead of it (ordered_walk_workers.cc).
// Used only by runOrderedWalk.
//
// Every entry of the tree that the walk keeps is a node: a directory to
// list, an entry with work, or a fault at its place. A node's state says
// who may touch it:
//
// | state    | means                          | moved to it by              |
// |----------|--------------------------------|-----------------------------|
// | kWaiting | in the queue, begun by no one  | its directory's listing     |
// |          |                                | (finish)                    |
// | kClaimed | in one worker's batch, not     | that worker, under the lock |
// |          | begun                          | (popLocked); or the worker  |
// |          |                                | that listed its directory,  |
// |          |                                | before the listing is done  |
// |          |                                | (finish)                    |
// | kRunning | being listed or worked, by the | the worker that claimed it, |
// |          | one thread that moved it here  | or the taker from kWaiting  |
// |          |                                | or kClaimed (await), or the |
// |          |                                | taker from kWaiting in the  |
// |          |                                | queue while a worker runs   |
// |          |                                | the node it waits for       |
// |          |                                | (claimForTaker): whoever    |
// |          |                                | wins the compare-and-swap   |
// | kDone    | its children or result are     | the thread that ran it      |
// |          | there                          | (finish)                    |
//
// Only the thread that moved a node to kRunning touches its children or
// item until it stores kDone; a thread that loads kDone sees them. A node
// that lost the race stays in the queue or a batch, and whoever meets it
// there passes it by. The taker alone takes results and drops nodes, in
// walk order; workers run at most kAhead nodes ahead of it (ahead_).
#ifndef WORDS_PLATFORM_ORDERED_WALK_CORE_H_
#define WORDS_PLATFORM_ORDERED_WALK_CORE_H_

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/ordered_walk.h"

namespace words {

class OrderedWalkCore {
 public:
  explicit OrderedWalkCore(const WalkFns& fns) : fns_(fns) {}
  OrderedWalkCore(const OrderedWalkCore&) = delete;
  OrderedWalkCore& operator=(const OrderedWalkCore&) = delete;

  // The walk, as OrderedWalk::run says, with `take` for the results.
  Error run(const RootDir& root, const std::string& startRel,
            const std::string& start, std::size_t threads,
            const WalkFns::Take& take);

  ~OrderedWalkCore();

 private:
  // A node's place in walk order: the index of each directory on the way
  // down from the start among its parent's children, and then its own;
  // compared as a sequence. Held in the node itself up to a depth that
  // most trees stay within, so that a node costs one allocation.
  class Key {
   public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Makes this the key of child `index` of the node whose key is
    // `parent`. REQUIRES: this key is empty.
    void ofChild(const Key& parent, std::uint32_t index) {
      size_ = parent.size_ + 1;
      std::uint32_t* to = inline_;
      if (size_ > kInline) {
        heap_ = std::make_unique_for_overwrite<std::uint32_t[]>(size_);
        to = heap_.get();
      }
      std::copy(parent.begin(), parent.end(), to);
      to[size_ - 1] = index;
    }
    const std::uint32_t* begin() const {
      return size_ > kInline ? heap_.get() : inline_;
    }
    const std::uint32_t* end() const { return begin() + size_; }
    bool operator<(const Key& other) const {
      return std::lexicographical_compare(begin(), end(), other.begin(),
                                          other.end());
    }

   private:
    static constexpr std::uint32_t kInline = 7;
    std::uint32_t size_ = 0;
    std::uint32_t inline_[kInline];
    std::unique_ptr<std::uint32_t[]> heap_;  // beyond kInline
  };

  struct Node {
    enum Kind { kDir, kWork, kFault } kind = kWork;
    Key key;           // the node's place in walk order
    std::string path;  // kDir: where it is listed
    std::string rel;   // kDir: the same below the root
    // kWaiting in the queue, kClaimed in a worker's batch, kRunning once a
    // thread has begun it (the taker may begin one that waits in a batch);
    // kDone is stored after the work,
    // and a thread that sees it sees the node's result or children.
    enum State { kWaiting, kClaimed, kRunning, kDone };
    std::atomic<State> state{kWaiting};
    // Claimed by a worker, and so counted in ahead_: set by the thread
    // that moves the node from kClaimed to kRunning, which alone touches
    // it then.
    bool byWorker = false;
    std::unique_ptr<WalkItem> item;  // kWork: the job, then its result
    // kDir, once listed. Shared with the queue, which may hold a node that
    // the taker did itself and has dropped, until a worker passes it by.
    std::vector<std::shared_ptr<Node>> children;
    Error fault;  // kFault, or a failed listing
  };

  // The nodes that wait, as runs: the children of a directory, in walk
  // order, are queued as one run, so that a listing costs one step of the
  // heap rather than one for each child, and a worker that takes a batch
  // from one run costs the heap a step or none. The runs are ordered by
  // the node each would give next, which is the earliest that waits.
  class Runs {
   public:
    bool empty() const { return runs_.empty(); }
    // The nodes that wait in all runs.
    std::size_t size() const { return size_; }
    // Queues `nodes`, in walk order. REQUIRES: not empty. On bad_alloc,
    // nothing is queued.
    void push(std::vector<std::shared_ptr<Node>>&& nodes);
    // Takes the earliest node out of the queue. REQUIRES: not empty.
    std::shared_ptr<Node> take();
    // Moves every node that waits to `out`, leaving the queue empty.
    void drainTo(std::vector<std::shared_ptr<Node>>& out);

   private:
    struct Run {
      std::vector<std::shared_ptr<Node>> nodes;
      std::size_t next = 0;  // the node it gives next
      const Key& key() const { return nodes[next]->key; }
    };
    // Moves the run at `at` down the heap to where its key belongs.
    void siftDown(std::size_t at);

    std::vector<Run> runs_;  // a heap: the earliest first
    std::size_t size_ = 0;
  };

  // The tree and the taker (ordered_walk.cc).

  // Turns a node that is no directory into work or a fault; returns an
  // error when pick did, or none, with the node left without work.
  Error prepare(Node& node, const std::string& path, const DirEntry& entry);

  // Lists a directory and makes its children, in order: directories it
  // enters, work, and faults at their places.
  void list(Node& dir);

  // Lists a directory or does an entry's work.
  void runNode(Node& node, std::size_t worker);

  // Waits until `node` is done, doing it here when no worker has begun it:
  // when it waits in the queue or behind others in a worker's batch, the
  // taker would otherwise wait for that one worker's batch while the rest
  // run ahead. While a worker runs it, the taker does the nodes that wait
  // in the queue, and sleeps only when none does.
  void await(Node& node);

  // Takes the results under `start` in walk order; a node's children are
  // dropped once taken, so what is held stays near the taker. The
  // directories on the way down are a list here rather than frames of the
  // call stack, so that the depth of a tree costs no stack.
  Error takeAll(Node& start, const WalkFns::Take& take);

  // Drops every node still held, a node's children before it is gone, so
  // that a deep chain of directories is not dropped one call inside
  // another. REQUIRES: no worker runs.
  void dropAll();

  // Gives back the room that `node` took in the window of workers ahead of
  // the taker. Workers wait for room only when the window is full, so only
  // the step down from full wakes one; it cannot miss a worker that is
  // about to wait, which looks at the window under the lock after counting
  // itself idle.
  void passed(const Node& node);

  // The workers (ordered_walk_workers.cc).

  // Marks a node done. A directory's listing is queued under the lock and
  // wakes as many sleeping workers as it has new work for; an entry's work
  // is marked without the lock, which is taken only when the taker waits
  // for that very node (so it cannot miss the news between its look at the
  // state and its sleep). A worker that finishes a directory (`keepOne`)
  // claims its earliest child for itself and returns it, when the window
  // has room, instead of queueing it; null else.
  std::shared_ptr<Node> finish(Node& node, bool keepOne = false);
  // Marks a node done without the lock, which is taken only when the taker
  // waits for that very node.
  void markDone(Node& node);

  // Takes the earliest nodes that wait into `batch`: one when work is
  // scarce, more when the queue is long, so that a worker takes the lock
  // once for several files. REQUIRES: mutex_ held.
  void popLocked(std::vector<std::shared_ptr<Node>>& batch);

  // Takes the earliest node that waits in the queue for the taker to run,
  // or returns null when none waits. It counts in no window: the taker
  // holds at most one such node at a time.
  std::shared_ptr<Node> claimForTaker();

  void workLoop(std::size_t worker);

  void stop();

  const WalkFns& fns_;
  const WalkFns::Enter& enter_ = fns_.enter;
  const WalkFns::Pick& pick_ = fns_.pick;
  const WalkFns::Work& work_ = fns_.work;
  const RootDir* rootDir_ = nullptr;
  std::shared_ptr<Node> root_;

  std::mutex mutex_;
  std::condition_variable ready_;  // work was queued, or stopping
  std::condition_variable done_;   // the node the taker waits for is done
  Runs queue_;
  // The node the taker sleeps for, or none; set under the lock.
  std::atomic<const Node*> waitingFor_{nullptr};
  std::atomic<std::size_t> idle_{0};  // workers waiting for work or room
  // Nodes that workers began and the taker has not passed yet: at most
  // kAhead (and a child kept by each worker that finishes a directory
  // meanwhile), so that workers that race ahead of a slow file keep no
  // more than that many results and listings, however large the tree.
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

#endif  // WORDS_PLATFORM_ORDERED_WALK_CORE_H_
