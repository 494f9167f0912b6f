// Every line that the check prints for a user to read, made in one place:
// the finding lines of both kinds, the summaries, the fault line, and the
// messages of the faults that the check finds in its lists. Each is made
// from plain values, and what a line takes from a file name, a list or a
// fault is shown with its control characters escaped, so that no such
// value can break a line, forge one or reach a terminal as a command. When
// a line is printed, and in which form, is left to the callers.
#ifndef WORDS_MESSAGES_MESSAGES_H_
#define WORDS_MESSAGES_MESSAGES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace words {

// Returns `s` with each character that could end, forge or hide a line
// written as an escape: a byte below 0x20 and DEL (0x7f) as \xhh, each byte
// that is not part of valid UTF-8 as \xhh, and as \uhhhh (hex digits lower
// case) the C1 controls U+0080 to U+009F, the bidirectional controls
// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069, the line
// and paragraph separators U+2028 and U+2029, and the invisible U+200B to
// U+200D, U+2060 and U+FEFF. Every other character stands unchanged,
// backslashes included; a string made by quote() holds none of these and
// comes back as it is.
// Example: escapeControls("a\nb\xE2\x80\xAE\xff") == "a\\x0ab\\u202e\\xff"
std::string escapeControls(std::string_view s);

// The escapes that colour the parts of a finding line on a terminal: each
// part stands between its colour and `reset`. All empty: no colour.
struct Palette {
  std::string_view file;
  std::string_view line;
  std::string_view found;  // the word, or the daemon and command
  std::string_view reset;
};
inline constexpr Palette kNoColours = {};
// A terminal's SGR colours: the file magenta, the line green and what was
// found bold red, as search tools show a match.
inline constexpr Palette kTerminalColours = {"\x1b[35m", "\x1b[32m",
                                             "\x1b[1;31m", "\x1b[0m"};

// Returns the finding line of a retired word:
// "FILE:LINE: %q is retired — in %q" with the word as listed and the
// excerpt; FILE goes through escapeControls. FILE, LINE and the quoted
// word are coloured with `colours`. A `column` above 0 follows LINE as
// "LINE:COLUMN", for editors that jump to a column.
std::string wordFindingLine(std::string_view file, std::int64_t line,
                            std::string_view word, std::string_view excerpt,
                            const Palette& colours = kNoColours,
                            std::int64_t column = 0);

// Returns the finding line of a daemon's line: "FILE:LINE: `D C` is a
// daemon's line — the operator types `qir …` (kelda/hq ADR 0272) — in %q"
// with the daemon and the command as listed and the excerpt; FILE, D and C
// go through escapeControls. FILE, LINE and "D C" are coloured with
// `colours`; a `column` above 0 as for wordFindingLine.
std::string daemonFindingLine(std::string_view file, std::int64_t line,
                              std::string_view daemon, std::string_view command,
                              std::string_view excerpt,
                              const Palette& colours = kNoColours,
                              std::int64_t column = 0);

// The summary after `findings` finding lines of retired words.
std::string wordSummary(std::size_t findings);

// The summary after `findings` finding lines of daemons' lines.
std::string daemonSummary(std::size_t findings);

// The summary of a clean run: the entries of both lists, and the strings
// and files read.
std::string cleanSummary(std::int64_t words, std::int64_t lines,
                         std::int64_t strings, std::int64_t files);

// Returns the fault line of a fault whose message is `message`:
// "words: MESSAGE", MESSAGE through escapeControls, so that a fault is
// always one line.
std::string faultLine(std::string_view message);

// The messages of a list without entries.
inline constexpr std::string_view kNoWordMessage =
    "retired-words lists no word \u2014 the check would pass on anything";
inline constexpr std::string_view kNoLineMessage =
    "retired-lines lists no line \u2014 the check would pass on anything";

// "LIST: %q is not valid UTF-8", for an entry of the list named `list`
// ("retired-words", "retired-lines").
std::string invalidEntryMessage(std::string_view list, std::string_view entry);

// "LIST:LINE: the entry holds U+HHHH, which no text shows", for an entry
// on line LINE of the list named `list` that holds the format character
// `rune` (U+ and at least four upper-case hex digits): no text shows it, so
// the entry could match nothing a person typed.
std::string invisibleEntryMessage(std::string_view list, std::int64_t line,
                                  char32_t rune);

// What the check could not do with an entry of a list.
enum class EntryStep { kCompile, kSearch };

// "LIST:LINE: the entry cannot be compiled" (kCompile) or "LIST:LINE: the
// entry cannot be searched for" (kSearch), the context of the expression
// engine's error for the entry on line LINE of the list named `list`.
std::string unsearchableEntryMessage(std::string_view list, std::int64_t line,
                                     EntryStep step);

// "retired-lines: %q is not `<daemon> <command>`", for an entry of
// retired-lines without exactly two fields.
std::string malformedLineMessage(std::string_view entry);

// The message of a modules/ that is no directory (a plain file, or a link
// even to one), which would make every check pass.
inline constexpr std::string_view kModulesNotADirectoryMessage =
    "modules is not a directory \u2014 the check would pass on anything";

// "read PATH: not a regular file", for a list or a module file that is a
// pipe, a socket or a device (or a link to one): it is never read.
std::string notRegularFileMessage(std::string_view path);

// "read PATH: links outside the catalogue", for a list or a module file
// whose link leads out of the catalogue: it is never read.
std::string outsideCatalogueMessage(std::string_view path);

// The line of a fault that struck where nothing may be allocated: the
// whole line, its line break included, made before the program runs.
inline constexpr std::string_view kOutOfMemoryLine =
    "words: the check: cannot allocate memory\n";

// The fault line for a ROOT that is not a catalogue, made from `message`,
// the fault's message that says which of its entries is missing ("open
// ROOT/retired-words: no such file or directory"): "words: ROOT is not a
// catalogue (a directory holding retired-words, retired-lines and
// modules/): " and the message, both through escapeControls; ROOT is "."
// for "".
std::string notCatalogueLine(std::string_view root, std::string_view message);

// "PATH is not a report of words: WHY", for a baseline that the JSON
// reader took but that no run of the words command wrote.
std::string notReportMessage(std::string_view path, std::string_view why);

// The fault line of a baseline that cannot be taken, whose error's message
// (which names the file) is `message`: "words: the baseline: MESSAGE".
std::string baselineFaultLine(std::string_view message);

// The line after a summary that says what the baseline let pass: "words:
// the baseline holds HELD finding(s), not shown again; GONE of its
// finding(s) are gone".
std::string baselineSummary(std::int64_t held, std::int64_t gone);

// The line that lists a file the check reads: `path` through
// escapeControls.
std::string listedFileLine(std::string_view path);

}  // namespace words

#endif  // WORDS_MESSAGES_MESSAGES_H_
