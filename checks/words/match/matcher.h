// The search for both lists in a file's strings at once. Every retired word
// and every daemon's line is one entry with its expression and a needle (a
// literal part that every match holds); one pass of the prefilter over a
// string says which needles it holds, and only the expressions of those
// entries run on it. A Matcher is built once for a check and shared; each
// thread that searches has a MatchWorker of its own, so that no two threads
// share any state that a search changes. What a finding means, and printing
// it, are left to the checks and the reports.
#ifndef WORDS_MATCH_MATCHER_H_
#define WORDS_MATCH_MATCHER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "match/finding.h"
#include "match/patterns.h"
#include "match/prefilter.h"
#include "platform/regex.h"

namespace words {

class Matcher {
 public:
  // What stands in an outline for a run of white space.
  static constexpr char32_t kGap = 0x110000;
  static constexpr char kGapByte = '\x01';

  // Builds the entries of `words` and then those of `lines`. An entry whose
  // expression does not compile (not valid UTF-8) finds nothing.
  Matcher(const std::vector<std::string>& words,
          const std::vector<retiredLine>& lines);

  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

 private:
  friend class MatchWorker;

  // Where a match of an entry's expression begins, relative to where its
  // found part begins.
  enum class Lead {
    kBoundary,  // the string's start, or one character before
    kTyped,     // a line's start or a backtick, blanks and a "$" before it
    kUnknown,   // no outline to go by: the expression searches the string
  };

  struct Entry {
    FindingKind kind;
    std::size_t index;    // in words or lines
    std::string pattern;  // the expression's text
    Lead lead;
    // The outline of the found part: its literals folded, with kGap for
    // the white space between them; and the table of how far a search for
    // it falls back on a mismatch (the longest proper prefix of each prefix
    // that is also its suffix).
    std::u32string outline;
    std::vector<std::uint32_t> fallback;
    // The outline as bytes when it is all ASCII, kGapByte for a gap; empty
    // otherwise. Searched for in a string of ASCII made the same way.
    std::string asciiOutline;
  };

  std::vector<std::string> words_;
  std::vector<retiredLine> lines_;
  std::vector<Entry> entries_;
  // The entry of each needle of the prefilter.
  std::vector<std::uint32_t> entryOfNeedle_;
  // Entries without a needle, which every string may match.
  std::vector<std::uint32_t> always_;
  Prefilter prefilter_;
};

class MatchWorker {
 public:
  // REQUIRES: `matcher` outlives the worker.
  explicit MatchWorker(const Matcher& matcher);

  // Appends to `words` and to `lines` the findings of each entry in the
  // string `s` of `file` that begins on `line`: at most one per entry, at
  // its first match, each with its finding line.
  void match(std::string_view file, std::int64_t line, std::string_view s,
             std::vector<Finding>& words, std::vector<Finding>& lines);

  // The same for every string of `texts`, all of `file`.
  void matchAll(std::string_view file, const FileTexts& texts,
                std::vector<Finding>& words, std::vector<Finding>& lines);

 private:
  // The entry's expression, compiled the first time this worker needs it.
  const Regex& expression(std::uint32_t entry);
  // Returns the first match of the entry's expression in the subject, as
  // Regex::search gives it.
  std::vector<Span> firstMatch(const Matcher::Entry& e, const Regex& re,
                               const RegexSubject& subject);
  // Stores in starts_ the places where a match of `e` may begin, from the
  // places where its outline stands in `s` (`ascii`: every byte of `s` is).
  void findStarts(const Matcher::Entry& e, std::string_view s, bool ascii);
  // The same for a string of ASCII and an outline of ASCII: the outline is
  // looked for in the string's outline, made once for all entries.
  void findStartsInAscii(const Matcher::Entry& e, std::string_view s);
  void outlineAscii(std::string_view s);
  // The offset in `s` of byte `at` of its outline.
  std::size_t offsetOfOutline(std::string_view s, std::size_t at) const;
  // Adds the places where a match may begin to an outline that begins at
  // byte `first` of `s` (the character before it is one byte).
  void addStartAt(const Matcher::Entry& e, std::string_view s,
                  std::size_t first);
  // Adds the places where a match may begin to an outline whose last token
  // is the `count`-th read and which is `m` tokens long.
  void addStart(const Matcher::Entry& e, std::string_view s, std::size_t count,
                std::size_t m, bool ascii);
  void tryEntry(std::uint32_t entry, std::string_view file, std::int64_t line,
                const RegexSubject& subject, std::vector<Finding>& words,
                std::vector<Finding>& lines);

  const Matcher& matcher_;
  std::vector<std::unique_ptr<Regex>> compiled_;
  Prefilter::Scratch scratch_;
  std::vector<std::uint32_t> needles_;  // found in the current string
  std::vector<std::size_t> starts_;     // where a match may begin
  std::vector<std::size_t> ring_;       // offsets of recent characters
  bool ascii_ = false;                  // the current string is all ASCII
  // The current string of ASCII as an outline: lower case, each run of
  // white space one kGapByte; made when an entry first needs it, with a
  // mark every kMarkStride bytes of the outline that ties its offset to the
  // string's, from which the string's offset of any place is read on.
  static constexpr std::size_t kMarkStride = 4096;
  bool outlined_ = false;
  std::string asciiText_;
  std::vector<std::pair<std::size_t, std::size_t>> marks_;
};

}  // namespace words

#endif  // WORDS_MATCH_MATCHER_H_
