// The retired-word check: finds each retired word, or its plural, standing
// whole in the gathered strings and returns one finding per word and string,
// sorted by bytes. Also the parts both matchers share: the finding record,
// the line of a match and the excerpt round it. Printing is left to the run.
#ifndef WORDS_WORD_CHECK_H_
#define WORDS_WORD_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match.h"
#include "platform/regex.h"
#include "text.h"

namespace words {

// What a finding found.
enum class FindingKind { kRetiredWord, kDaemonsLine };

// One finding of either matcher, as data, so that it can be printed in
// other forms than its finding line.
struct Finding {
  FindingKind kind = FindingKind::kRetiredWord;
  // The text's file, and the line of the match (see lineOfMatch).
  std::string file;
  std::int64_t line = 0;
  // kRetiredWord: the retired word as listed.
  std::string word;
  // kDaemonsLine: the daemon and the command as listed.
  std::string daemon;
  std::string command;
  // The excerpt round the match (see excerpt), unquoted.
  std::string excerpt;
  // The finding line: one line, no line break.
  std::string message;

  bool operator==(const Finding&) const = default;
};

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

// Returns the line of a match whose found part begins at byte `at` of t.s:
// t.line plus the line feeds in t.s before `at` when t.line > 0, else t.line
// unchanged (0 stays 0: the line is not known).
// REQUIRES: 0 <= at <= t.s.size().
std::int64_t lineOfMatch(const text& t, std::int64_t at);

// Returns the excerpt round the bytes [from, to) of `s`: the bytes from
// from - 50 (at least 0) up to to + 50 (at most the length of `s`), with every
// run of Unicode white space made one blank and white space at either end
// dropped. The window counts bytes, so a character may be cut at its edges;
// its bytes inside the window stay as they are.
// REQUIRES: 0 <= from <= to <= s.size() (offsets outside are clamped).
std::string excerpt(std::string_view s, std::int64_t from, std::int64_t to);

// Returns a finding of `kind` in `t` whose found part is `found`, with file,
// line and excerpt filled in; the caller fills in what was found and the
// message.
Finding findingAt(FindingKind kind, const text& t, Span found);

// Sorts findings by their finding lines in ascending byte order (a line
// before any longer line that begins with it).
void sortFindings(std::vector<Finding>& findings);

// Returns the finding lines of `findings`, in their order.
std::vector<std::string> findingLines(const std::vector<Finding>& findings);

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

#endif  // WORDS_WORD_CHECK_H_
