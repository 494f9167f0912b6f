// The words command's arguments: which catalogue to check and in which form
// to print what the check found. The check is check.h's and the forms are
// report.h's; ending the process is left to the caller.
#ifndef WORDS_COMMAND_H_
#define WORDS_COMMAND_H_

#include <ostream>
#include <string_view>
#include <vector>

#include "report/report.h"

namespace words {

// Runs the words command with `args`, the arguments after the program's
// name, and returns its exit status:
//   words [--format=text|json|sarif|github] [ROOT]
//   words --list-files [ROOT]
// ("--format FORMAT" also works; "--" ends the options). It checks the
// catalogue at ROOT (default: the working directory), prints the outcome in
// the format (text by default) and returns the check's status: 0 clean,
// 1 findings, 2 a fault or an empty list. A fault that says retired-words,
// retired-lines or modules/ is missing from ROOT also says that ROOT is not
// a catalogue, on the one line it is. "--list-files" prints instead the
// path relative to ROOT of each file the check reads, one a line in the
// order it reads them (through escapeControls), and returns 0 (2 and one
// line on `err` when the walk fails). "-h"/"--help" prints the usage and
// "--version" the line "words VERSION" (tool.version) on `out`, returning
// 0. An unknown option or format, a missing format or a second ROOT is one
// line on `err` that names it and points to --help, and status 2. The SARIF
// log names `tool`. Whether the writes succeeded is the streams' to tell.
int runCommand(const std::vector<std::string_view>& args, std::ostream& out,
               std::ostream& err, const ToolInfo& tool);

}  // namespace words

#endif  // WORDS_COMMAND_H_
