// The daemon's-line check: finds a daemon's command line shown as something
// to type in the gathered strings and returns one finding per listed line
// and string, sorted by bytes. The finding record is finding.h's; printing
// is left to the reports.
#ifndef WORDS_MATCH_LINE_CHECK_H_
#define WORDS_MATCH_LINE_CHECK_H_

#include <string>
#include <vector>

#include "extract/text.h"
#include "match/finding.h"
#include "match/search.h"
#include "platform/regex.h"

namespace words {

// One entry of retired-lines: a daemon's name, one of its commands, and
// whether the command counts only when an argument follows it.
struct retiredLine {
  std::string daemon;
  std::string command;
  bool withArgument = false;

  bool operator==(const retiredLine&) const = default;
};

// Returns the expression text of a retired line; the daemon D and the command
// C are each quoted whole with quoteLiteral, and neither form folds case.
// Without an argument: (?:^|[^\w-])(D\s+C)(?:$|[^\w-]), the line standing
// whole anywhere. With one: (?m)(?:^|`)[ \t]*(?:\$[ \t]*)?(D\s+C\s+[^\s`]),
// the line shown as typed: at the head of a line, after an optional "$"
// prompt, or right after a backtick, and followed by the first character of
// an argument. Its first group is the found line, from the daemon's first
// byte to the command's last (or the argument's first character).
std::string linePatternText(const retiredLine& l);

// Returns the compiled expression of linePatternText(l). A record that is not
// valid UTF-8 gives an expression that does not compile and matches nothing.
Regex linePattern(const retiredLine& l);

// Returns the findings of `lines` over `texts`, sorted as their finding
// lines: for each record and text at most one, at the first match, with the
// finding line "FILE:LINE: `D C` is a daemon's line — the operator types
// `qir …` (kelda/hq ADR 0272) — in %q" (daemon and command as listed, one
// blank between them; the excerpt). A record listed twice gives its findings
// twice. Empty when nothing is found. Changes neither input.
std::vector<Finding> findDaemonsLines(
    const std::vector<retiredLine>& lines, const TextRefs& texts,
    MatchStrategy strategy = MatchStrategy::kOnePass);

// The same for records held in one list.
std::vector<Finding> findDaemonsLines(
    const std::vector<retiredLine>& lines, const std::vector<text>& texts,
    MatchStrategy strategy = MatchStrategy::kOnePass);

// Returns the finding lines of findDaemonsLines(lines, texts).
std::vector<std::string> checkLines(const std::vector<retiredLine>& lines,
                                    const std::vector<text>& texts);

}  // namespace words

#endif  // WORDS_MATCH_LINE_CHECK_H_
