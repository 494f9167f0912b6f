// Unit tests of the memory budget's kept memory: what may be kept idle is
// what the budget has left beside what is taken and kept already, and half
// the budget in all at most.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace words {
namespace {

TEST(MemoryBudgetTest, KeepsWhatFitsBesideWhatIsTakenAndKeptUpToHalf) {
  enum class Op { kTake, kGive, kKeep, kUnkeep };
  struct Step {
    Op op;
    std::size_t bytes;
    bool kept;  // what keep() answers; ignored for the others
  };
  const std::vector<Step> steps = {
      {Op::kKeep, 30, true},    {Op::kKeep, 21, false},  // half kept at most
      {Op::kKeep, 20, true},    {Op::kKeep, 1, false},
      {Op::kUnkeep, 20, false}, {Op::kTake, 60, false},
      {Op::kKeep, 11, false},  // beside what is taken
      {Op::kKeep, 10, true},    {Op::kGive, 60, false},
      {Op::kKeep, 10, true},    {Op::kKeep, 1, false},
      {Op::kUnkeep, 50, false}, {Op::kKeep, 50, true},
  };
  MemoryBudget budget(100);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (step.op) {
      case Op::kTake:
        budget.take(step.bytes);
        break;
      case Op::kGive:
        budget.give(step.bytes);
        break;
      case Op::kKeep:
        EXPECT_EQ(budget.keep(step.bytes), step.kept);
        break;
      case Op::kUnkeep:
        budget.unkeep(step.bytes);
        break;
    }
  }
}

}  // namespace
}  // namespace words
