// The expressions of the two checks: a retired word as an expression that
// finds it, or its plural, standing whole, and a daemon's line as one that
// finds it where it is shown to be typed. Searching strings with them is
// left to the matcher.
#ifndef WORDS_MATCH_PATTERNS_H_
#define WORDS_MATCH_PATTERNS_H_

#include <string>
#include <string_view>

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

}  // namespace words

#endif  // WORDS_MATCH_PATTERNS_H_
