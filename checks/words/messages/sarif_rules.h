// The texts of a SARIF log that a user reads: the rule of each kind of
// finding and the description of the root that the locations are
// relative to. The log itself is report/'s.
#ifndef WORDS_MESSAGES_SARIF_RULES_H_
#define WORDS_MESSAGES_SARIF_RULES_H_

#include <array>
#include <string_view>

namespace words {

// What a SARIF rule says of one kind of finding.
struct RuleText {
  std::string_view name;       // "RetiredWord"
  std::string_view shortText;  // what a finding of the kind is
  std::string_view helpText;   // what to do about it
};

// The rules in the order of FindingKind (a retired word, a daemon's line).
inline constexpr std::array<RuleText, 2> kRuleTexts = {{
    {"RetiredWord",
     "A module shows a word the glossary retired, or its plural.",
     "Say it in the glossary's word (kelda/hq ADR 0244)."},
    {"DaemonsLine",
     "A module shows a daemon's command line as something to type.",
     "The operator types one command, qir (kelda/hq ADR 0272)."},
}};

// The description of the base of every artifact URI.
inline constexpr std::string_view kRootDescription =
    "The catalogue root that was checked.";
inline constexpr std::string_view kSourceRootDescription =
    "The directory in which words ran.";

}  // namespace words

#endif  // WORDS_MESSAGES_SARIF_RULES_H_
