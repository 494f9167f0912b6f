// The two budgets that threads share: bytes of memory and places for open
// files. What fits is taken at once; what does not waits until enough is
// given back, except that a need larger than a whole empty budget is met
// rather than waiting for ever. A check that a waiter has not gone on can
// only see it go on too early, never wrongly fail.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "platform/open_files.h"

namespace words {
namespace {

// Long enough for a waiter that should not go on to have gone on.
constexpr auto kWhile = std::chrono::milliseconds(50);

TEST(MemoryBudgetTest, TakesWhatFitsAndWaitsForTheRest) {
  MemoryBudget budget(100);
  budget.take(60);
  budget.take(40);  // exactly the rest
  std::atomic<bool> took{false};
  std::thread waiter([&] {
    budget.take(30);
    took = true;
  });
  std::this_thread::sleep_for(kWhile);
  EXPECT_FALSE(took) << "took 30 bytes of a budget of 100 with 100 held";
  budget.give(20);  // 80 held: 30 more do not fit yet
  std::this_thread::sleep_for(kWhile);
  EXPECT_FALSE(took) << "took 30 bytes with 80 of 100 held";
  budget.give(40);  // 40 held
  waiter.join();
  EXPECT_TRUE(took);
  budget.give(70);
}

TEST(MemoryBudgetTest, ANeedLargerThanTheBudgetWaitsOnlyForAnEmptyOne) {
  MemoryBudget budget(100);
  budget.take(1000);  // nothing held: taken, however much
  std::atomic<bool> took{false};
  std::thread waiter([&] {
    budget.take(500);
    took = true;
  });
  std::this_thread::sleep_for(kWhile);
  EXPECT_FALSE(took) << "took 500 bytes while 1000 were held";
  budget.give(1000);
  waiter.join();
  budget.give(500);
  budget.take(100);  // all given back: the whole budget fits again
  budget.give(100);
}

TEST(OpenFilesTest, TheBudgetIsHalfOfTheDescriptorsBetweenOneAnd64) {
  struct Row {
    std::size_t limit;
    std::size_t want;
  };
  const std::vector<Row> rows = {{0, 64},   {1, 1},    {3, 1},    {4, 1},
                                 {5, 1},    {16, 6},   {131, 64}, {132, 64},
                                 {129, 63}, {1024, 64}};
  for (const Row& row : rows) {
    SCOPED_TRACE("limit " + std::to_string(row.limit));
    EXPECT_EQ(OpenFiles::sizeForLimit(row.limit), row.want);
  }
}

TEST(OpenFilesTest, AnOpenerWaitsForAPlace) {
  OpenFiles files(2);
  files.acquire();
  files.acquire();
  std::atomic<bool> took{false};
  std::thread waiter([&] {
    files.acquire();
    took = true;
  });
  std::this_thread::sleep_for(kWhile);
  EXPECT_FALSE(took) << "took a third place of two";
  files.release();
  waiter.join();
  EXPECT_TRUE(took);
  files.release();
  files.release();
}

TEST(OpenFilesTest, TooManyOpenFilesWaitsOnlyWhileAnotherHolderMayClose) {
  OpenFiles files(4);
  files.acquire();
  // The only holder: no one else can close a descriptor, so the failure
  // stands; and failures other than too many open files always stand.
  EXPECT_FALSE(files.waitToRetry(EMFILE));
  EXPECT_FALSE(files.waitToRetry(ENOENT));
  files.acquire();  // a second holder
  std::atomic<bool> retry{false};
  std::thread waiter([&] { retry = files.waitToRetry(ENFILE); });
  std::this_thread::sleep_for(kWhile);
  EXPECT_FALSE(retry) << "retried before any descriptor was closed";
  files.release();  // the other holder closes one
  waiter.join();
  EXPECT_TRUE(retry);
  files.release();
}

}  // namespace
}  // namespace words
