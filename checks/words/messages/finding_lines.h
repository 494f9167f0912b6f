// The finding line of a finding as the outcome carries it, made from its
// fields where it is printed: findings keep no line of their own, so that
// a million of them cost their fields and not their lines. The lines
// themselves are made by messages.h.
#ifndef WORDS_MESSAGES_FINDING_LINES_H_
#define WORDS_MESSAGES_FINDING_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "check/outcome.h"
#include "messages/messages.h"

namespace words {

// Returns the finding line of `f`: wordFindingLine or daemonFindingLine,
// by its kind, of its file, line, entry and excerpt.
std::string findingLine(const Finding& f);

// Returns the finding line of `f` naming it as `file` on `line`, with a
// `column` above 0 after the line and its parts coloured with `colours`
// (see wordFindingLine).
std::string findingLine(const Finding& f, std::string_view file,
                        std::int64_t line, const Palette& colours,
                        std::int64_t column);

}  // namespace words

#endif  // WORDS_MESSAGES_FINDING_LINES_H_
