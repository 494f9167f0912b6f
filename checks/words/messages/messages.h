// Every line that the check prints for a user to read, made in one place:
// the finding lines of both kinds, the summaries, the fault line, and the
// messages of the faults that the check finds in its lists. Each is made
// from plain values; when a line is printed, and in which form, is left to
// the callers.
#ifndef WORDS_MESSAGES_MESSAGES_H_
#define WORDS_MESSAGES_MESSAGES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace words {

// Returns the finding line of a retired word:
// "FILE:LINE: %q is retired — in %q" with the word as listed and the
// excerpt.
std::string wordFindingLine(std::string_view file, std::int64_t line,
                            std::string_view word, std::string_view excerpt);

// Returns the finding line of a daemon's line: "FILE:LINE: `D C` is a
// daemon's line — the operator types `qir …` (kelda/hq ADR 0272) — in %q"
// with the daemon and the command as listed and the excerpt.
std::string daemonFindingLine(std::string_view file, std::int64_t line,
                              std::string_view daemon, std::string_view command,
                              std::string_view excerpt);

// The summary after `findings` finding lines of retired words.
std::string wordSummary(std::size_t findings);

// The summary after `findings` finding lines of daemons' lines.
std::string daemonSummary(std::size_t findings);

// The summary of a clean run: the entries of both lists, and the strings
// and files read.
std::string cleanSummary(std::int64_t words, std::int64_t lines,
                         std::int64_t strings, std::int64_t files);

// Returns the fault line of a fault whose message is `message`:
// "words: MESSAGE".
std::string faultLine(std::string_view message);

// The messages of a list without entries.
inline constexpr std::string_view kNoWordMessage =
    "retired-words lists no word \u2014 the check would pass on anything";
inline constexpr std::string_view kNoLineMessage =
    "retired-lines lists no line \u2014 the check would pass on anything";

// "LIST: %q is not valid UTF-8", for an entry of the list named `list`
// ("retired-words", "retired-lines").
std::string invalidEntryMessage(std::string_view list, std::string_view entry);

// "retired-lines: %q is not `<daemon> <command>`", for an entry of
// retired-lines without exactly two fields.
std::string malformedLineMessage(std::string_view entry);

// The message of a modules/ that is no directory (a plain file, or a link
// even to one), which would make every check pass.
inline constexpr std::string_view kModulesNotADirectoryMessage =
    "modules is not a directory \u2014 the check would pass on anything";

// "read PATH: links outside the catalogue", for a list or a module file
// whose link leads out of the catalogue: it is never read.
std::string outsideCatalogueMessage(std::string_view path);

// "WHAT: cannot allocate memory", for a step that ran out of memory.
std::string outOfMemoryMessage(std::string_view what);

}  // namespace words

#endif  // WORDS_MESSAGES_MESSAGES_H_
