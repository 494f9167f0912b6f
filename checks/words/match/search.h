// The search that both matchers share: many expressions over all gathered
// strings, each expression at most once per string at its first match.
// Each string is scanned once for all expressions together, and only the
// expressions that this pass names are run alone for their offsets; the
// strings are shared out over the cores. What a match means is left to the
// matchers.
#ifndef WORDS_MATCH_SEARCH_H_
#define WORDS_MATCH_SEARCH_H_

#include <cstddef>
#include <vector>

#include "extract/text.h"
#include "platform/regex.h"

namespace words {

// How the strings are searched. Both give the same hits.
enum class MatchStrategy {
  kOnePass,          // one pass per string for all expressions
  kStraightforward,  // every expression over every string, one by one
};

// One expression matching one string: the indexes of both, and the bytes
// of the expression's first capturing group at its first match.
struct Hit {
  std::size_t expression;
  std::size_t textIndex;
  Span found;

  bool operator==(const Hit&) const = default;
};

// Returns every hit of `expressions` (each with at least one capturing
// group) in the `s` of `texts`, ordered by expression and then by text.
// An expression that is not ok() has no hit.
std::vector<Hit> findHits(const std::vector<Regex>& expressions,
                          const TextRefs& texts,
                          MatchStrategy strategy = MatchStrategy::kOnePass);

}  // namespace words

#endif  // WORDS_MATCH_SEARCH_H_
