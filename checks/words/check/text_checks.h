// The two checks over a list of strings, each string with its record: the
// retired-word check finds each retired word, or its plural, standing whole,
// and the daemon's-line check finds a daemon's command line shown as
// something to type. Each returns one finding per entry and string, sorted
// by bytes. The expressions are patterns.h's, the search matcher.h's, and
// the finding finding.h's; printing is left to the reports.
#ifndef WORDS_CHECK_TEXT_CHECKS_H_
#define WORDS_CHECK_TEXT_CHECKS_H_

#include <string>
#include <vector>

#include "check/outcome.h"
#include "extract/text.h"
#include "match/patterns.h"

namespace words {

// How a list of strings is searched. Both give the same findings.
enum class MatchStrategy {
  kPrefiltered,      // the prefilter names the places to decide
  kStraightforward,  // every expression over every string, one by one
};

// Returns the findings of `words` over `texts`, sorted as their finding
// lines: for each word and text at most one, at the word's first match,
// with the finding line "FILE:LINE: %q is retired — in %q" (the word as
// listed, the excerpt). A word listed twice gives its findings twice.
// Empty when nothing is found. Changes neither input, and the findings
// view neither: their bytes are kept with them.
Findings findRetiredWords(const std::vector<std::string>& words,
                          const std::vector<text>& texts,
                          MatchStrategy strategy = MatchStrategy::kPrefiltered);

// Returns the finding lines of findRetiredWords(words, texts).
std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts);

// Returns the findings of `lines` over `texts`, sorted as their finding
// lines: for each record and text at most one, at the first match, with the
// finding line "FILE:LINE: `D C` is a daemon's line — the operator types
// `qir …` (kelda/hq ADR 0272) — in %q" (daemon and command as listed, one
// blank between them; the excerpt). A record listed twice gives its findings
// twice. Empty when nothing is found. Changes neither input, nor do the
// findings view it.
Findings findDaemonsLines(const std::vector<retiredLine>& lines,
                          const std::vector<text>& texts,
                          MatchStrategy strategy = MatchStrategy::kPrefiltered);

// Returns the finding lines of findDaemonsLines(lines, texts).
std::vector<std::string> checkLines(const std::vector<retiredLine>& lines,
                                    const std::vector<text>& texts);

}  // namespace words

#endif  // WORDS_CHECK_TEXT_CHECKS_H_
