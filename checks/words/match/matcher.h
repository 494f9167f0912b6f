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
  // Builds the entries of `words` and then those of `lines`. An entry whose
  // expression does not compile (not valid UTF-8) finds nothing.
  Matcher(const std::vector<std::string>& words,
          const std::vector<retiredLine>& lines);

  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

 private:
  friend class MatchWorker;

  struct Entry {
    FindingKind kind;
    std::size_t index;    // in words or lines
    std::string pattern;  // the expression's text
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
  void tryEntry(std::uint32_t entry, std::string_view file, std::int64_t line,
                std::string_view s, std::vector<Finding>& words,
                std::vector<Finding>& lines);

  const Matcher& matcher_;
  std::vector<std::unique_ptr<Regex>> compiled_;
  Prefilter::Scratch scratch_;
  std::vector<std::uint32_t> needles_;  // found in the current string
};

}  // namespace words

#endif  // WORDS_MATCH_MATCHER_H_
