// The ordered walk's tree and its taker: the start examined, directories
// listed into nodes, and the results taken in walk order, each node
// dropped once passed. How a node's state moves, and who may touch it, is
// in ordered_walk_core.h.
#include "platform/ordered_walk.h"

#include <new>
#include <system_error>

#include "platform/ordered_walk_core.h"

namespace words {

Error OrderedWalkCore::run(const RootDir& root, const std::string& startRel,
                           const std::string& start, std::size_t threads,
                           const WalkFns::Take& take) {
  rootDir_ = &root;
  auto [entry, err] = examine({start, &root, startRel, Links::kNone});
  if (err) return err;
  root_ = std::make_shared<Node>();
  root_->path = start;
  root_->rel = startRel;
  if (entry.isDir) {
    root_->kind = Node::kDir;
    if (auto [visit, enterErr] = enter_(start, entry); enterErr) {
      return enterErr;
    } else if (visit == Visit::kSkip) {
      return {};
    }
  } else if (Error pickErr = prepare(*root_, start, entry); pickErr) {
    return pickErr;
  }
  queue_.push({root_});
  queued_.store(1, std::memory_order_relaxed);
  threads_ = threads;
  for (std::size_t i = 0; i < threads; ++i) {
    try {
      workers_.emplace_back([this, i] { workLoop(i); });
    } catch (const std::system_error&) {
      break;  // fewer workers; the taker does what is left
    }
  }
  Error fault = takeAll(*root_, take);
  stop();
  dropAll();
  return fault;
}

OrderedWalkCore::~OrderedWalkCore() {
  stop();
  dropAll();
}

Error OrderedWalkCore::prepare(Node& node, const std::string& path,
                               const DirEntry& entry) {
  auto [item, err] = pick_(std::string(path), entry);
  if (err) return err;
  node.item = std::move(item);
  return {};
}

void OrderedWalkCore::list(Node& dir) {
  auto [entries, err] =
      listDirectory({dir.path, rootDir_, dir.rel, Links::kNone});
  if (err) {
    dir.fault = err;
    return;
  }
  // NOTE: this runs for every entry of the tree, on whichever thread
  // lists, and the taker frees what it makes: each string and node is
  // made once at its size, and an entry the walk passes by makes no node.
  dir.children.reserve(entries.size());
  for (const DirEntry& entry : entries) {
    std::string path;
    path.reserve(dir.path.size() + 1 + entry.name.size());
    path.append(dir.path);
    if (dir.path != "/") path.push_back('/');
    path.append(entry.name);
    Node::Kind kind = Node::kWork;
    Error fault;
    std::unique_ptr<WalkItem> item;
    if (entry.isDir) {
      auto [visit, enterErr] = enter_(path, entry);
      if (enterErr) {
        kind = Node::kFault;
        fault = enterErr;
      } else if (visit == Visit::kSkip) {
        continue;
      } else {
        kind = Node::kDir;
      }
    } else if (auto [picked, pickErr] = pick_(std::move(path), entry);
               pickErr) {
      kind = Node::kFault;
      fault = pickErr;
    } else if (!picked) {
      continue;
    } else {
      item = std::move(picked);
    }
    auto child = std::make_shared<Node>();
    child->kind = kind;
    child->key.ofChild(dir.key,
                       static_cast<std::uint32_t>(dir.children.size()));
    if (kind == Node::kDir) {
      // Only a directory is listed from its own paths; an entry with
      // work has them in its item.
      child->path = std::move(path);
      child->rel.reserve(dir.rel.size() + 1 + entry.name.size());
      child->rel.append(dir.rel).append(1, '/').append(entry.name);
    }
    child->item = std::move(item);
    child->fault = std::move(fault);
    dir.children.push_back(std::move(child));
  }
}

void OrderedWalkCore::runNode(Node& node, std::size_t worker) {
  if (node.kind == Node::kDir) {
    bool outOfMemory = false;
    try {
      list(node);
    } catch (const std::bad_alloc&) {
      node.children.clear();
      outOfMemory = true;
    }
    if (outOfMemory) {
      // On a worker nothing may escape: the fault names the directory
      // when there is room to say so, and is the shared error else.
      node.fault = outOfMemoryError();
      try {
        node.fault = osError("readdirent", node.path, ENOMEM);
      } catch (const std::bad_alloc&) {
      }
    }
  } else if (node.kind == Node::kWork) {
    work_(*node.item, worker);
  }
}

void OrderedWalkCore::await(Node& node) {
  Node::State state = node.state.load();
  while (state == Node::kWaiting || state == Node::kClaimed) {
    if (node.state.compare_exchange_weak(state, Node::kRunning)) {
      // A node that a worker claimed counts in the window all the same.
      node.byWorker = state == Node::kClaimed;
      runNode(node, workers_.size());
      finish(node);
      return;
    }
  }
  // A node seen done has its result or children in view: the lock is
  // only for sleeping, and taking it for every node would make the taker
  // queue behind the workers on it, once per entry.
  if (node.state.load() == Node::kDone) return;
  // While a worker runs it, the taker does the earliest node that waits
  // rather than sleep, so that it is one of the threads at work and not
  // one more that wakes for every node a worker ends.
  while (node.state.load() != Node::kDone) {
    std::shared_ptr<Node> other = claimForTaker();
    if (other == nullptr) break;
    runNode(*other, workers_.size());
    finish(*other);
  }
  if (node.state.load() == Node::kDone) return;
  std::unique_lock<std::mutex> lock(mutex_);
  waitingFor_.store(&node);
  done_.wait(lock, [&] { return node.state.load() == Node::kDone; });
  waitingFor_.store(nullptr);
}

Error OrderedWalkCore::takeAll(Node& start, const WalkFns::Take& take) {
  struct Frame {
    Node* dir;
    std::size_t next = 0;  // the child to take next
  };
  std::vector<Frame> frames;
  for (Node* node = &start;;) {
    if (node != nullptr) {
      if (node->kind == Node::kFault) return node->fault;
      await(*node);
      if (node->kind == Node::kWork) {
        const bool more = take(*node->item);
        node->item.reset();
        passed(*node);
        if (!more) return {};
      } else {
        passed(*node);
        if (node->fault) return node->fault;
        frames.push_back({node});
      }
    }
    if (frames.empty()) return {};
    Frame& top = frames.back();
    if (top.next > 0) top.dir->children[top.next - 1].reset();
    if (top.next == top.dir->children.size()) {
      frames.pop_back();
      node = nullptr;
      continue;
    }
    node = top.dir->children[top.next++].get();
  }
}

void OrderedWalkCore::dropAll() {
  std::vector<std::shared_ptr<Node>> pending;
  queue_.drainTo(pending);
  if (root_) pending.push_back(std::move(root_));
  while (!pending.empty()) {
    std::shared_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children) {
      if (child) pending.push_back(std::move(child));
    }
    node->children.clear();
  }
}

void OrderedWalkCore::passed(const Node& node) {
  if (!node.byWorker) return;
  if (ahead_.fetch_sub(1) == kAhead && idle_.load() > 0) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    ready_.notify_one();
  }
}

Error runOrderedWalk(const RootDir& root, const std::string& startRel,
                     const std::string& start, std::size_t threads,
                     const WalkFns& fns) {
  OrderedWalkCore walk(fns);
  return walk.run(root, startRel, start, threads, fns.take);
}

}  // namespace words