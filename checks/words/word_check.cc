// The retired-word check.
// NOTE: no matcher yet: nothing is found until the expressions are built.
#include "word_check.h"

namespace words {

std::vector<std::string> check(const std::vector<std::string>&,
                               const std::vector<text>&) {
  return {};
}

}  // namespace words
