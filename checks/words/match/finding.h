// A finding of either matcher as data, and the parts that both matchers
// make of a match: the line on which it stands and the excerpt round it.
// The finding line itself is made by the messages; printing a finding, in
// any form, is left to the reports.
#ifndef WORDS_MATCH_FINDING_H_
#define WORDS_MATCH_FINDING_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regex.h"

namespace words {

// What a finding found.
enum class FindingKind { kRetiredWord, kDaemonsLine };

// One finding, as data, so that it can be printed in other forms than its
// finding line.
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

// Returns the line of a match whose found part begins at byte `at` of `s`, a
// string that begins on `line`: `line` plus the line feeds in `s` before
// `at` when line > 0, else `line` unchanged (0 stays 0: it is not known).
// REQUIRES: 0 <= at <= s.size().
std::int64_t lineOfMatch(std::int64_t line, std::string_view s,
                         std::int64_t at);

// Returns the excerpt round the bytes [from, to) of `s`: the bytes from
// from - 50 (at least 0) up to to + 50 (at most the length of `s`), with every
// run of Unicode white space made one blank and white space at either end
// dropped. The window counts bytes, so a character may be cut at its edges;
// its bytes inside the window stay as they are.
// REQUIRES: 0 <= from <= to <= s.size() (offsets outside are clamped).
std::string excerpt(std::string_view s, std::int64_t from, std::int64_t to);

// Returns a finding of `kind` in the string `s` of `file` that begins on
// `line`, whose found part is `found`, with file, line and excerpt filled
// in; the caller fills in what was found and the message.
Finding findingAt(FindingKind kind, std::string_view file, std::int64_t line,
                  std::string_view s, Span found);

// Sorts findings by their finding lines in ascending byte order (a line
// before any longer line that begins with it).
void sortFindings(std::vector<Finding>& findings);

// Returns the finding lines of `findings`, in their order.
std::vector<std::string> findingLines(const std::vector<Finding>& findings);

}  // namespace words

#endif  // WORDS_MATCH_FINDING_H_
