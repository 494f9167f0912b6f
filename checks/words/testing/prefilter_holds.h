// Whether a prefilter finds any key in a string, asked of one string alone:
// what the tests and the benchmarks compare against, where the check asks
// it of each string in turn with the pace it keeps across them.
#ifndef WORDS_TESTING_PREFILTER_HOLDS_H_
#define WORDS_TESTING_PREFILTER_HOLDS_H_

#include <string_view>

#include "match/prefilter.h"

namespace words {

// Returns true iff some key of `prefilter` stands anywhere in `s`.
inline bool holdsAny(const Prefilter& prefilter, std::string_view s) {
  Prefilter::Pace pace;
  return prefilter.firstKeyFrom(s, pace) < s.size();
}

}  // namespace words

#endif  // WORDS_TESTING_PREFILTER_HOLDS_H_
