// Unit tests of the memory budget's kept memory: what may be kept idle is
// what the budget has left beside what is taken and kept already.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace words {
namespace {

TEST(MemoryBudgetTest, KeepsWhatFitsBesideWhatIsTakenAndKept) {
  enum class Op { kTake, kGive, kKeep, kUnkeep };
  struct Step {
    Op op;
    std::size_t bytes;
    bool kept;  // what keep() answers; ignored for the others
  };
  const std::vector<Step> steps = {
      {Op::kKeep, 60, true},  {Op::kKeep, 41, false},    {Op::kKeep, 40, true},
      {Op::kKeep, 1, false},  {Op::kUnkeep, 40, false},  {Op::kTake, 30, false},
      {Op::kKeep, 11, false}, {Op::kKeep, 10, true},     {Op::kGive, 30, false},
      {Op::kKeep, 30, true},  {Op::kUnkeep, 100, false}, {Op::kKeep, 100, true},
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
