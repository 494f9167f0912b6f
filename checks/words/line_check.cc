// The daemon's-line check.
// NOTE: no matcher yet: nothing is found until the expressions are built.
#include "line_check.h"

namespace words {

std::vector<std::string> checkLines(const std::vector<retiredLine>&,
                                    const std::vector<text>&) {
  return {};
}

}  // namespace words
