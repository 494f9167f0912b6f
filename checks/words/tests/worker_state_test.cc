// Unit tests of what a worker keeps from file to file: the strings of a
// large file stay for the next while the budget has room for them, are
// given back when it has not, and every byte counted as kept is given back
// to the budget, file after file and at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_file.h"

namespace words {
namespace {

TEST(WorkerStateTest, KeepsLargeStringsWhileTheBudgetHasRoom) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  struct Row {
    const char* name;
    std::size_t budget;
    std::size_t stringBytes;
    bool kept;  // the strings' memory stays for the next file
  };
  const std::vector<Row> rows = {
      {"small strings stay whatever the budget", 1024, 64 << 10, true},
      {"large strings stay within the budget", 64 * kMB, 4 * kMB, true},
      {"large strings beyond half the budget go", 6 * kMB, 4 * kMB, false},
  };
  const Matcher matcher({}, {});
  const EntryViews entries;
  const EntryLines entryLines;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryBudget budget(row.budget);
    {
      WorkerState state(matcher, entries, entryLines, budget);
      // Two files in turn: what the first kept is counted once, not twice.
      for (int file = 0; file < 2; ++file) {
        state.texts.begin(1);
        state.texts.tail().append(row.stringBytes, 'a');
        state.keepTexts();
        EXPECT_EQ(state.texts.size(), 0u);
        EXPECT_EQ(state.texts.capacityBytes() >= row.stringBytes, row.kept);
      }
    }
    // Nothing is counted as kept once the worker is gone.
    EXPECT_TRUE(budget.keep(row.budget / 2));
  }
}

}  // namespace
}  // namespace words
