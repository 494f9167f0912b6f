// The words command's arguments: which catalogues to check and in which
// form to print what the check found. The check is check.h's and the forms
// are report.h's; ending the process is left to the caller.
#ifndef WORDS_COMMAND_H_
#define WORDS_COMMAND_H_

#include <ostream>
#include <string_view>
#include <vector>

#include "report/report.h"

namespace words {

// What the command's standard output is, for --color=auto.
struct Terminal {
  bool outIsTerminal = false;  // standard output is a terminal
  bool noColor = false;        // NO_COLOR is set to a value that is not empty
};

// Runs the words command with `args`, the arguments after the program's
// name, and returns its exit status:
//   words [--format=text|json|sarif|github] [--color=WHEN] [--column]
//         [--baseline=REPORT]... [-q] [ROOT...]
//   words --list-files [-q] [ROOT...]
//   words --help | --version
// ("--format FORMAT" and "--color WHEN" also work; "--" ends the options).
// It checks the catalogue at each ROOT in turn (default: the working
// directory), writes the report in the format (text by default; see
// ReportWriter) and returns the highest of the checks' statuses: 0 clean,
// 1 findings, 2 a fault or an empty list. A fault that says retired-words,
// retired-lines or modules/ is missing from ROOT also says that ROOT is not
// a catalogue, on the one line it is. "--baseline=REPORT" (or
// "--baseline REPORT", as often as wanted) reads each REPORT with
// readBaseline before any root is checked, and checks each root against
// the fingerprints that the REPORTs hold for the same root (see
// evaluate(root, baseline)); a REPORT that cannot be taken is its one line
// (baselineFaultLine) on `err` and status 2, with nothing on `out`.
// "-q"/"--quiet" writes nothing on `out` (faults still go to `err`). "--color"
// is auto (colour when `terminal` says standard output is a terminal and
// NO_COLOR is not set), always or never; only the text form has colour.
// "--list-files" prints instead each file the check reads, named as ROOT joined
// with its path relative to ROOT and cleaned (as findings are named), one a
// line in the order it reads them (through escapeControls), each root's
// under rootHeadingLine when there are several, and returns 0 (2 and one
// line on `err` for each root whose walk fails). "-h"/"--help" prints the
// usage and "-V"/"--version" the line "words VERSION" (tool.version) on
// `out`, returning 0; they take no other argument. An unknown option,
// format or colour choice, a missing value, another argument with --help
// or --version, or --format with --list-files is one line on `err` that
// names it and points to --help, and status 2. The SARIF log names
// `tool`. Whether the writes succeeded is the streams' to tell.
int runCommand(const std::vector<std::string_view>& args, std::ostream& out,
               std::ostream& err, const ToolInfo& tool,
               const Terminal& terminal = {});

}  // namespace words

#endif  // WORDS_COMMAND_H_
