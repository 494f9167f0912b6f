// The retired-word check: finds each retired word, or its plural, standing
// whole in a list of strings and returns one finding per word and string,
// sorted by bytes. The expression of a word is patterns.h's, the search
// matcher.h's, and the finding record finding.h's; printing is left to the
// reports.
#ifndef WORDS_MATCH_WORD_CHECK_H_
#define WORDS_MATCH_WORD_CHECK_H_

#include <string>
#include <vector>

#include "extract/text.h"
#include "match/finding.h"
#include "match/patterns.h"

namespace words {

// How a list of strings is searched. Both give the same findings.
enum class MatchStrategy {
  kPrefiltered,      // the prefilter names the expressions to run
  kStraightforward,  // every expression over every string, one by one
};

// Returns the findings of `words` over `texts`, sorted as their finding
// lines: for each word and text at most one, at the word's first match,
// with the finding line "FILE:LINE: %q is retired — in %q" (the word as
// listed, the excerpt). A word listed twice gives its findings twice.
// Empty when nothing is found. Changes neither input.
std::vector<Finding> findRetiredWords(
    const std::vector<std::string>& words, const std::vector<text>& texts,
    MatchStrategy strategy = MatchStrategy::kPrefiltered);

// Returns the finding lines of findRetiredWords(words, texts).
std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts);

}  // namespace words

#endif  // WORDS_MATCH_WORD_CHECK_H_
