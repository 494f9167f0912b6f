// The words command's arguments: which catalogue to check and in which form
// to print what the check found. The check is check.h's and the forms are
// report.h's; ending the process is left to the caller.
#ifndef WORDS_COMMAND_H_
#define WORDS_COMMAND_H_

#include <ostream>
#include <string_view>
#include <vector>

namespace words {

// Runs the words command with `args`, the arguments after the program's
// name, and returns its exit status:
//   words [--format=text|json|sarif|github] [ROOT]
//   words --list-files [ROOT]
// ("--format FORMAT" also works; "--" ends the options). It checks the
// catalogue at ROOT (default: the working directory), prints the outcome in
// the format (text by default) and returns the check's status: 0 clean,
// 1 findings, 2 a fault or an empty list. "--list-files" prints instead
// the path relative to ROOT of each file the check reads, one a line in the
// order it reads them, and returns 0 (2 and one line on `err` when the walk
// fails). "-h"/"--help" prints the usage and
// "--version" the line "words VERSION" (`version`) on `out`, returning 0. An
// unknown option or format, a missing format or a second ROOT is one line
// and the usage on `err`, and status 2.
int runCommand(const std::vector<std::string_view>& args, std::ostream& out,
               std::ostream& err, std::string_view version);

}  // namespace words

#endif  // WORDS_COMMAND_H_
