// A finding made whole from what a matcher found in one string of a record:
// the line of the match, the excerpt round it and the entry as listed, in
// one place for the check and for both checks over a list of strings. The
// order of findings is that of their finding lines, as the user sees them,
// though the lines themselves are made only where they are printed.
#ifndef WORDS_CHECK_FINDING_H_
#define WORDS_CHECK_FINDING_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/outcome.h"
#include "match/finding.h"
#include "match/patterns.h"

namespace words {

// Returns the line of a match whose found part begins at byte `at` of `s`, a
// string that begins on `line`: `line` plus the line feeds in `s` before
// `at` when line > 0, else `line` unchanged (0 stays 0: it is not known).
// REQUIRES: 0 <= at <= s.size().
std::int64_t lineOfMatch(std::int64_t line, std::string_view s,
                         std::int64_t at);

// Returns lineOfMatch for the found part of each match of `found` in `s`, in
// their order, counting the line feeds of `s` once for all of them: the
// cost is the string and the matches, not their product.
std::vector<std::int64_t> linesOfMatches(std::int64_t line, std::string_view s,
                                         std::span<const Match> found);

// Returns the excerpt round the bytes [from, to) of `s`: the bytes from
// from - 50 (at least 0) up to to + 50 (at most the length of `s`), with every
// run of Unicode white space made one blank and white space at either end
// dropped. The window counts bytes, so a character may be cut at its edges;
// its bytes inside the window stay as they are.
// REQUIRES: 0 <= from <= to <= s.size() (offsets outside are clamped).
std::string excerpt(std::string_view s, std::int64_t from, std::int64_t to);

// Appends excerpt(s, from, to) to `out`.
void appendExcerpt(std::string& out, std::string_view s, std::int64_t from,
                   std::int64_t to);

// The entries of both lists as findings name them: views of their copies
// in a store, by their index in the list.
struct EntryViews {
  struct Line {
    std::string_view daemon;
    std::string_view command;
  };
  std::vector<std::string_view> words;
  std::vector<Line> lines;
};

// Returns the views of `words` and `lines` as kept by `store`.
EntryViews keepEntries(FindingStore& store,
                       const std::vector<std::string>& words,
                       const std::vector<retiredLine>& lines);

// Returns the finding of `match` in `file`, on the line `matchLine` (see
// linesOfMatches), with the excerpt `excerpt` round the found part: the
// entry as listed (match.entry indexes `entries.words` or `entries.lines`,
// by its kind). The finding views `file`, `excerpt` and the entry's bytes.
Finding findingOf(const Match& match, const EntryViews& entries,
                  std::string_view file, std::int64_t matchLine,
                  std::string_view excerpt);

// Sorts findings by their finding lines in ascending byte order (a line
// before any longer line that begins with it), findings of equal lines in
// the order they came. The lines are compared by their parts, and made
// whole only where their files' parts cannot tell them apart (a file that
// begins with another's name and a colon), or for the tails of two
// findings on the same line of one file.
void sortFindings(std::vector<Finding>& findings);

// Returns the finding lines of `findings`, in their order.
std::vector<std::string> findingLines(const std::vector<Finding>& findings);
inline std::vector<std::string> findingLines(const Findings& findings) {
  return findingLines(findings.list);
}

}  // namespace words

#endif  // WORDS_CHECK_FINDING_H_
