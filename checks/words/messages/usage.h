// The lines that the words command prints of its own: the usage, the
// one-line usage errors, the line that heads each root's part of a report
// when several roots are checked, and the line of a report that ran out of
// memory. Each is made from plain
// values; what a line takes from the command line is quoted or escaped, so
// that an argument cannot break or forge a line. Parsing the command line
// is command.cc's.
#ifndef WORDS_MESSAGES_USAGE_H_
#define WORDS_MESSAGES_USAGE_H_

#include <string>
#include <string_view>

namespace words {

// What "words --help" prints: the usage, a word on each option and format,
// and the exit statuses; it ends with a line break.
extern const std::string_view kUsage;

// "words VERSION", the line of --version, without a line break.
std::string versionLine(std::string_view version);

// Returns the line of a mistake on the command line, without a line break:
// "words: PROBLEM; try 'words --help'". PROBLEM is one of the messages
// below.
std::string usageErrorLine(std::string_view problem);

// "unexpected argument %q": an option that the command does not know.
std::string unexpectedArgumentMessage(std::string_view arg);

// "unknown format %q", for --format=NAME with a name that is not a format.
std::string unknownFormatMessage(std::string_view name);

// "unknown colour choice %q (auto, always or never)", for --color=WHEN.
std::string unknownColourMessage(std::string_view when);

// "OPTION needs WHAT", for "--format" or "--color" given last without
// its value: "--format needs a format".
std::string missingValueMessage(std::string_view option, std::string_view what);

// "%q goes alone, and was given with %q", for --help or --version given
// with another argument: it would be silently ignored otherwise.
std::string aloneOptionMessage(std::string_view option, std::string_view other);

// "--list-files prints no report, so --format does not apply": the
// listing is one path a line in every case.
extern const std::string_view kListFilesFormatMessage;
// The same for --baseline.
extern const std::string_view kListFilesBaselineMessage;

// The line that heads a root's part of the report when several roots are
// checked: "words: catalogue ROOT", ROOT through escapeControls ("." for
// the working directory).
std::string rootHeadingLine(std::string_view root);

// The fault line, with its line break, of a report that could not be
// formed for want of memory; it is a constant, so that printing it
// allocates nothing.
inline constexpr std::string_view kReportOutOfMemoryLine =
    "words: the report: cannot allocate memory\n";

}  // namespace words

#endif  // WORDS_MESSAGES_USAGE_H_
