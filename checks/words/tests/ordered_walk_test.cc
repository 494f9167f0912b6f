// The ordered walk against the walk in turn: over random trees, with work
// that takes a random time, with faults where entering a directory or
// picking a file fails, and with the taker stopping early, the results
// taken and the fault returned are those of a walk that does each entry in
// turn, whatever the number of workers. And with no workers, everything
// runs on the taker's own thread.
#include "platform/ordered_walk.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"
#include "testing/fixtures.h"
#include "testing/walk_in_turn.h"

namespace words {
namespace {

class OrderedWalkTest : public TempDirTest {
 protected:
  // Makes a random tree of directories and files below dir()/tree, up to
  // `depth` levels; names are short so that siblings collide in order
  // with their prefixes ("a" before "a0" before "b").
  void makeTree(std::mt19937& rng, const std::string& rel, int depth) {
    makeDir(rel);
    std::uniform_int_distribution<int> count(0, depth > 0 ? 5 : 3);
    const std::vector<std::string> names = {"a",   "a0",  "b",       "bad",
                                            "c.x", "d.x", "fault.x", "skip"};
    std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
    std::uniform_int_distribution<int> coin(0, 2);
    const int n = count(rng);
    std::set<std::string> made;
    for (int i = 0; i < n; ++i) {
      const std::string name = names[pick(rng)] + std::to_string(i % 2);
      if (!made.insert(name).second) continue;
      const std::string child = rel + "/" + name;
      if (depth > 0 && coin(rng) == 0) {
        makeTree(rng, child, depth - 1);
      } else {
        write(child, name);
      }
    }
  }
};

// One walk's events: each result taken, then the fault, if any.
std::vector<std::string> walkInTurn(const std::string& start,
                                    std::size_t stopAfter) {
  std::vector<std::string> seen;
  const Error err = walkTree(
      start,
      [&](const std::string& path, const DirEntry* entry,
          const Error& failure) -> Result<Visit> {
        if (failure) return {Visit::kDescend, failure};
        if (entry->isDir) {
          if (entry->name.starts_with("bad")) {
            return {Visit::kDescend, Error("cannot enter " + path)};
          }
          return {
              entry->name.starts_with("skip") ? Visit::kSkip : Visit::kDescend,
              {}};
        }
        if (entry->name.starts_with("fault")) {
          return {Visit::kDescend, Error("cannot pick " + path)};
        }
        if (!entry->name.ends_with(".x0") && !entry->name.ends_with(".x1")) {
          return {};
        }
        seen.push_back("took " + path);
        if (seen.size() == stopAfter) return {Visit::kDescend, Error("stop")};
        return {};
      });
  if (err && err.message() != "stop") seen.push_back("fault " + err.message());
  return seen;
}

std::vector<std::string> walkOrdered(const RootDir& root,
                                     const std::string& start,
                                     std::size_t threads, std::size_t stopAfter,
                                     unsigned seed) {
  std::mutex mutex;
  std::mt19937 delays(seed);
  OrderedWalk<std::string, std::string> walk(
      [](const std::string& path, const DirEntry& entry) -> Result<Visit> {
        if (entry.name.starts_with("bad")) {
          return {Visit::kDescend, Error("cannot enter " + path)};
        }
        return {entry.name.starts_with("skip") ? Visit::kSkip : Visit::kDescend,
                {}};
      },
      [](const std::string& path,
         const DirEntry& entry) -> Result<std::optional<std::string>> {
        if (entry.name.starts_with("fault")) {
          return {std::nullopt, Error("cannot pick " + path)};
        }
        if (!entry.name.ends_with(".x0") && !entry.name.ends_with(".x1")) {
          return {};
        }
        return {path, {}};
      },
      [&](std::string& path, std::size_t) {
        int wait;
        {
          std::lock_guard<std::mutex> lock(mutex);
          wait = std::uniform_int_distribution<int>(0, 300)(delays);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
        return "took " + path;
      });
  std::vector<std::string> seen;
  const Error err =
      walk.run(root, "tree", start, threads, [&](std::string& result) {
        seen.push_back(result);
        return seen.size() != stopAfter;
      });
  if (err) seen.push_back("fault " + err.message());
  return seen;
}

TEST_F(OrderedWalkTest, TakesWhatAWalkInTurnMeets) {
  std::mt19937 rng(20261221);
  for (int round = 0; round < 40; ++round) {
    TearDown();
    SetUp();
    makeTree(rng, "tree", 4);
    RootDir root;
    ASSERT_EQ(root.open(dir()), 0);
    const std::string start = at("tree");
    const std::size_t stopAfter =
        std::uniform_int_distribution<std::size_t>(0, 12)(rng);
    const std::vector<std::string> want = walkInTurn(start, stopAfter);
    for (std::size_t threads : {0, 1, 3, 8}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", " +
                   std::to_string(threads) + " workers, stop after " +
                   std::to_string(stopAfter));
      EXPECT_EQ(walkOrdered(root, start, threads, stopAfter,
                            static_cast<unsigned>(round)),
                want);
    }
  }
}

TEST_F(OrderedWalkTest, WithoutWorkersEverythingRunsOnTheTaker) {
  for (int i = 0; i < 20; ++i)
    write("tree/d" + std::to_string(i) + "/f.x0", "");
  RootDir root;
  ASSERT_EQ(root.open(dir()), 0);
  const std::thread::id taker = std::this_thread::get_id();
  std::size_t elsewhere = 0;
  std::size_t taken = 0;
  OrderedWalk<int, int> walk(
      [&](const std::string&, const DirEntry&) -> Result<Visit> {
        if (std::this_thread::get_id() != taker) ++elsewhere;
        return {Visit::kDescend, {}};
      },
      [&](const std::string&, const DirEntry&) -> Result<std::optional<int>> {
        if (std::this_thread::get_id() != taker) ++elsewhere;
        return {1, {}};
      },
      [&](int& job, std::size_t worker) {
        if (std::this_thread::get_id() != taker || worker != 0) ++elsewhere;
        return job;
      });
  const Error err = walk.run(root, "tree", at("tree"), 0, [&](int& got) {
    taken += static_cast<std::size_t>(got);
    return true;
  });
  EXPECT_FALSE(err) << err.message();
  EXPECT_EQ(taken, 20u);
  EXPECT_EQ(elsewhere, 0u);
}

// A worker that holds a node does not hold up the rest: the taker, which
// waits for that node, does the ones after it meanwhile. The taker's jobs
// wait until the worker has begun one; the worker's first job waits until
// the taker has done one that comes after it (for a long while at most,
// which only a taker that sleeps meanwhile lets pass).
TEST_F(OrderedWalkTest, WhileAWorkerHoldsANodeTheTakerDoesTheNext) {
  for (int i = 0; i < 20; ++i) {
    write("tree/f" + std::to_string(10 + i) + ".x0", "");
  }
  RootDir root;
  ASSERT_EQ(root.open(dir()), 0);
  constexpr std::size_t kWorkers = 1;
  constexpr auto kLongWhile = std::chrono::seconds(30);
  std::mutex mutex;
  std::condition_variable changed;
  int workerBegan = -1;  // the worker's first job
  int takerDid = -1;     // the latest job the taker did
  bool takerCameAfter = false;
  OrderedWalk<int, int> walk(
      [](const std::string&, const DirEntry&) -> Result<Visit> {
        return {Visit::kDescend, {}};
      },
      [](const std::string&,
         const DirEntry& entry) -> Result<std::optional<int>> {
        return {std::stoi(entry.name.substr(1, 2)), {}};
      },
      [&](int& job, std::size_t worker) {
        std::unique_lock<std::mutex> lock(mutex);
        if (worker == kWorkers) {
          changed.wait_for(lock, kLongWhile, [&] { return workerBegan >= 0; });
          takerDid = std::max(takerDid, job);
          changed.notify_all();
        } else if (workerBegan < 0) {
          workerBegan = job;
          changed.notify_all();
          takerCameAfter = changed.wait_for(
              lock, kLongWhile, [&] { return takerDid > workerBegan; });
        }
        return 1;
      });
  int taken = 0;
  const Error err = walk.run(root, "tree", at("tree"), kWorkers, [&](int& got) {
    taken += got;
    return true;
  });
  EXPECT_FALSE(err) << err.message();
  EXPECT_EQ(taken, 20);
  EXPECT_GE(workerBegan, 0);
  EXPECT_TRUE(takerCameAfter);
}

// Runs `body` on a thread of its own whose stack holds `bytes`.
void onSmallStack(std::size_t bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(::pthread_attr_init(&attr), 0);
  ASSERT_EQ(::pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(::pthread_create(&thread, &attr, run,
                             const_cast<std::function<void()>*>(&body)),
            0);
  ::pthread_join(thread, nullptr);
  ::pthread_attr_destroy(&attr);
}

// The depth of a tree costs no stack: a walk 1000 directories deep, taken
// whole or stopped at its first entry, runs on 64 KB, in turn and ordered.
TEST_F(OrderedWalkTest, ADeepTreeNeedsNoStack) {
  std::string rel = "tree";
  for (int i = 0; i < 1000; ++i) rel += "/d";
  write("tree/a.x0", "");
  write(rel + "/z.x0", "");
  RootDir root;
  ASSERT_EQ(root.open(dir()), 0);
  const std::string start = at("tree");
  for (std::size_t stopAfter : {0, 1}) {
    SCOPED_TRACE("stop after " + std::to_string(stopAfter));
    std::vector<std::string> inTurn;
    std::vector<std::vector<std::string>> ordered;
    onSmallStack(64 << 10, [&] {
      inTurn = walkInTurn(start, stopAfter);
      for (std::size_t threads : {0, 2}) {
        ordered.push_back(walkOrdered(root, start, threads, stopAfter, 1));
      }
    });
    EXPECT_EQ(inTurn.size(), stopAfter == 0 ? 2u : 1u);
    for (const auto& got : ordered) EXPECT_EQ(got, inTurn);
  }
}

}  // namespace
}  // namespace words
