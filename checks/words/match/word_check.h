// The retired-word check: finds each retired word, or its plural, standing
// whole in the gathered strings and returns one finding per word and string,
// sorted by bytes. The finding record is finding.h's; printing is left to
// the reports.
#ifndef WORDS_MATCH_WORD_CHECK_H_
#define WORDS_MATCH_WORD_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "match/finding.h"
#include "match/search.h"
#include "platform/regex.h"

namespace words {

// Returns the expression text of a retired word: the word's fields (split at
// runs of Unicode white space) each quoted with quoteLiteral and joined with
// "\s+", inside "(?i)(?:^|[^\w-])(" and "(?:e?s)?)(?:$|[^\w-])". Its first
// group is the found word: the word as written, with its plural ending.
// Example: patternText("control plane") ==
//   R"((?i)(?:^|[^\w-])(control\s+plane(?:e?s)?)(?:$|[^\w-]))"
std::string patternText(std::string_view word);

// Returns the compiled expression of patternText(word). A word that is not
// valid UTF-8 gives an expression that does not compile and matches nothing.
Regex pattern(std::string_view word);

// Returns the findings of `words` over `texts`, sorted as their finding
// lines: for each word and text at most one, at the word's first match,
// with the finding line "FILE:LINE: %q is retired — in %q" (the word as
// listed, the excerpt). A word listed twice gives its findings twice.
// Empty when nothing is found. Changes neither input.
std::vector<Finding> findRetiredWords(
    const std::vector<std::string>& words, const TextRefs& texts,
    MatchStrategy strategy = MatchStrategy::kOnePass);

// The same for records held in one list.
std::vector<Finding> findRetiredWords(
    const std::vector<std::string>& words, const std::vector<text>& texts,
    MatchStrategy strategy = MatchStrategy::kOnePass);

// Returns the finding lines of findRetiredWords(words, texts).
std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts);

}  // namespace words

#endif  // WORDS_MATCH_WORD_CHECK_H_
