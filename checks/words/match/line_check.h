// The daemon's-line check: finds a daemon's command line shown as something
// to type in a list of strings and returns one finding per listed line and
// string, sorted by bytes. The expression of a line is patterns.h's, the
// search matcher.h's, and the finding record finding.h's; printing is left
// to the reports.
#ifndef WORDS_MATCH_LINE_CHECK_H_
#define WORDS_MATCH_LINE_CHECK_H_

#include <string>
#include <vector>

#include "extract/text.h"
#include "match/finding.h"
#include "match/patterns.h"
#include "match/word_check.h"

namespace words {

// Returns the findings of `lines` over `texts`, sorted as their finding
// lines: for each record and text at most one, at the first match, with the
// finding line "FILE:LINE: `D C` is a daemon's line — the operator types
// `qir …` (kelda/hq ADR 0272) — in %q" (daemon and command as listed, one
// blank between them; the excerpt). A record listed twice gives its findings
// twice. Empty when nothing is found. Changes neither input.
std::vector<Finding> findDaemonsLines(
    const std::vector<retiredLine>& lines, const std::vector<text>& texts,
    MatchStrategy strategy = MatchStrategy::kPrefiltered);

// Returns the finding lines of findDaemonsLines(lines, texts).
std::vector<std::string> checkLines(const std::vector<retiredLine>& lines,
                                    const std::vector<text>& texts);

}  // namespace words

#endif  // WORDS_MATCH_LINE_CHECK_H_
