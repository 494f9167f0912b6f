// The command line's own lines. The usage is one text so that --help,
// the manual page and the README can be compared with it whole.
#include "messages/usage.h"

#include "messages/messages.h"
#include "platform/quote.h"

namespace words {

const std::string_view kUsage =
    "usage: words [--format=text|json|sarif|github] [--color=WHEN] [--column]\n"
    "             [--baseline=REPORT] [-q] [ROOT...]\n"
    "       words --list-files [-q] [ROOT...]\n"
    "       words lsp\n"
    "       words --help | --version\n"
    "\n"
    "Checks the catalogue at each ROOT in turn (default: the working\n"
    "directory): every string that its modules show is searched for the\n"
    "words that ROOT/retired-words lists and the daemon's lines that\n"
    "ROOT/retired-lines lists. Findings and summaries go to standard\n"
    "output, a fault to standard error (one line, in every format). With\n"
    "several roots, each root's findings and summary stand under the line\n"
    "\"words: catalogue ROOT\", and the status is the highest of the roots'.\n"
    "\"words lsp\" serves an editor instead: a language server on standard\n"
    "input and output that checks each open file of a catalogue as it is\n"
    "typed, marking every use of a word.\n"
    "\n"
    "Formats (--format=FORMAT or --format FORMAT):\n"
    "  text    the finding lines and the summary line (the default)\n"
    "  json    one JSON document (version 1): per root the findings, the\n"
    "          summary's counts and the status, or the fault\n"
    "  sarif   a SARIF 2.1.0 log, one run per root, one rule per kind of\n"
    "          finding\n"
    "  github  one ::error workflow command per finding, then the summary\n"
    "\n"
    "Options:\n"
    "  -q, --quiet    print nothing on standard output: the status tells\n"
    "                 (a fault still goes to standard error)\n"
    "  --color=WHEN   colour the file, the line and the word of a finding\n"
    "                 in the text form: auto (the default: only when\n"
    "                 standard output is a terminal and NO_COLOR is not\n"
    "                 set), always or never\n"
    "  --column       name each finding in the text form by the line and\n"
    "                 column where the word stands in the file,\n"
    "                 FILE:LINE:COLUMN: (columns in code points, from 1)\n"
    "  --baseline=REPORT\n"
    "                 report only the findings that REPORT, an earlier JSON\n"
    "                 or SARIF report of words, does not hold; a root's\n"
    "                 findings are held by REPORT's report of the same ROOT\n"
    "                 (given more than once, by all of them together)\n"
    "  --list-files   print the path of each file that the check reads\n"
    "                 (ROOT/modules/...), one a line, in the order in which\n"
    "                 it reads them, and check nothing\n"
    "  -h, --help     print this help\n"
    "  -V, --version  print the version\n"
    "\n"
    "Exit status:\n"
    "  0  clean: no retired word and no daemon's line\n"
    "  1  findings were printed\n"
    "  2  a fault stopped the check, a list is empty, the command line is\n"
    "     wrong, or standard output could not be written\n";

const std::string_view kListFilesFormatMessage =
    "--list-files prints no report, so --format does not apply";

const std::string_view kListFilesBaselineMessage =
    "--list-files prints no report, so --baseline does not apply";

std::string versionLine(std::string_view version) {
  return "words " + std::string(version);
}

std::string usageErrorLine(std::string_view problem) {
  return faultLine(problem) + "; try 'words --help'";
}

std::string unexpectedArgumentMessage(std::string_view arg) {
  return "unexpected argument " + quote(arg);
}

std::string unknownFormatMessage(std::string_view name) {
  return "unknown format " + quote(name);
}

std::string unknownColourMessage(std::string_view when) {
  return "unknown colour choice " + quote(when) + " (auto, always or never)";
}

std::string missingValueMessage(std::string_view option,
                                std::string_view what) {
  return std::string(option) + " needs " + std::string(what);
}

std::string aloneOptionMessage(std::string_view option,
                               std::string_view other) {
  return quote(option) + " goes alone, and was given with " + quote(other);
}

std::string rootHeadingLine(std::string_view root) {
  return faultLine("catalogue " +
                   std::string(root.empty() ? std::string_view(".") : root));
}

}  // namespace words
