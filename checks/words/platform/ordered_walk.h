// A directory walk whose work runs on worker threads while its results are
// taken in walk order. Workers list directories and do the work of entries
// alike, always the earliest in walk order that is waiting, so listing
// keeps up with the work and neither waits on one thread; the thread that
// takes the results meets them exactly as a walk in turn would, runs what
// it waits for itself when no worker has begun it, and while a worker runs
// that, runs the earliest entries still waiting. Workers run at
// most a few thousand entries ahead of the taker, so what the walk holds
// stays the same however large the tree. With no workers, the taker does
// everything on its own thread. Nothing here knows what the work is.
#ifndef WORDS_PLATFORM_ORDERED_WALK_H_
#define WORDS_PLATFORM_ORDERED_WALK_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/error.h"
#include "platform/fs.h"

namespace words {

// What the walk carries for one entry, the job and then its result, known
// to the walk's machinery only by this base.
struct WalkItem {
  virtual ~WalkItem() = default;
};

// The four steps of a walk, as OrderedWalk describes them, over WalkItem.
struct WalkFns {
  using Enter =
      std::function<Result<Visit>(const std::string& path, const DirEntry&)>;
  using Pick = std::function<Result<std::unique_ptr<WalkItem>>(
      std::string&& path, const DirEntry&)>;
  using Work = std::function<void(WalkItem& item, std::size_t worker)>;
  using Take = std::function<bool(WalkItem& item)>;
  Enter enter;
  Pick pick;
  Work work;
  Take take;
};

// The walk itself, as OrderedWalk::run says (ordered_walk.cc).
Error runOrderedWalk(const RootDir& root, const std::string& startRel,
                     const std::string& start, std::size_t threads,
                     const WalkFns& fns);

// J is what an entry's work needs, R what the work gives.
template <class J, class R>
class OrderedWalk {
 public:
  // Called in walk order for a directory (the start too): whether to walk
  // into it; an error is a fault at its place.
  using EnterFn =
      std::function<Result<Visit>(const std::string& path, const DirEntry&)>;
  // Called for every other entry (and for a start that is no directory):
  // the work to do for it, or none; an error is a fault at its place. The
  // path is handed over: the job may keep it.
  using PickFn = std::function<Result<std::optional<J>>(std::string&& path,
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
  // never following links, with `threads` workers (with none, the calling
  // thread does everything), and hands each result to `take` in walk
  // order. Returns the first fault in walk order (a failure to examine the
  // start or to list a directory, as the walk in turn words it, or what enter
  // or pick returned), unless take stopped the walk before it.
  //
  // The tree stands below `root` at `startRel` (`start` is how messages
  // name it), and everything in it is opened from the root's descriptor
  // with no link followed, so that nothing swapped in meanwhile leads the
  // walk out of the root.
  Error run(const RootDir& root, const std::string& startRel,
            const std::string& start, std::size_t threads, const TakeFn& take) {
    WalkFns fns;
    fns.enter = enter_;
    fns.pick = [this](
                   std::string&& path,
                   const DirEntry& entry) -> Result<std::unique_ptr<WalkItem>> {
      auto [job, err] = pick_(std::move(path), entry);
      if (err || !job) return {nullptr, err};
      auto item = std::make_unique<Item>();
      item->held.template emplace<0>(std::move(*job));
      return {std::move(item), {}};
    };
    fns.work = [this](WalkItem& item, std::size_t worker) {
      auto& own = static_cast<Item&>(item);
      R result = work_(std::get<0>(own.held), worker);
      own.held.template emplace<1>(std::move(result));
    };
    fns.take = [&take](WalkItem& item) {
      return take(std::get<1>(static_cast<Item&>(item).held));
    };
    return runOrderedWalk(root, startRel, start, threads, fns);
  }

 private:
  // The job until it is done, then its result: an item is held for every
  // entry of a directory once it is listed, so it keeps only one of them.
  struct Item : WalkItem {
    std::variant<J, R> held;
  };

  EnterFn enter_;
  PickFn pick_;
  WorkFn work_;
};

}  // namespace words

#endif  // WORDS_PLATFORM_ORDERED_WALK_H_
