// The forms in which the words command prints an outcome: the check's own
// text, one JSON document, a SARIF 2.1.0 log and GitHub workflow commands.
// Every form is made from the same Outcome (findings as data, counts,
// status), never from the text lines of another form. Finding anything is
// the check's; choosing a form from the command line is the command's.
#ifndef WORDS_REPORT_REPORT_H_
#define WORDS_REPORT_REPORT_H_

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "check/outcome.h"
#include "match/finding.h"

namespace words {

enum class Format { kText, kJson, kSarif, kGithub };

// The names of the formats, in the order of Format.
inline constexpr std::array<std::string_view, 4> kFormatNames = {
    "text", "json", "sarif", "github"};

// Returns the format named `name` (one of kFormatNames, exactly), or empty.
std::optional<Format> formatNamed(std::string_view name);

// Returns the stable id of a finding kind: "retired-word" or
// "daemons-line". It is the kind in JSON and the rule id in SARIF.
std::string_view kindId(FindingKind kind);

// Returns the summary line of `outcome`, without a line break: for status 1
// the retired-word or the daemon's-line summary with the number of
// findings, for status 0 the clean-run summary with its four counts, for
// status 2 the fault line (of a check of the working directory).
std::string summaryLine(const Outcome& outcome);

// Returns the line that follows the summary line of `outcome` when the
// check had a baseline (outcome.baseline): baselineSummary of its counts.
std::string baselineLine(const Outcome& outcome);

// What a SARIF log says of the tool that wrote it.
struct ToolInfo {
  std::string_view version;         // "words --version" without "words "
  std::string_view informationUri;  // where to learn more about the tool
};

// Whether the text form colours its finding lines for a terminal.
enum class Colouring { kPlain, kTerminal };

// How a report is written.
struct ReportOptions {
  Format format = Format::kText;
  // kTerminal: the text form's finding lines get their file, line and
  // found word in colour (SGR escapes); every other form ignores it.
  Colouring colouring = Colouring::kPlain;
  // Whether more than one root is checked: each root's part of the text
  // and GitHub forms is then headed by rootHeadingLine, and the GitHub
  // form's file= is the file joined with its root.
  bool severalRoots = false;
  // Every form names a finding's file from where the command ran: the root
  // joined with the file and cleaned ("cat/modules/a.ts" for the root
  // "cat", "modules/a.ts" for "." or ""), in the finding lines and in the
  // GitHub form's file=; the JSON file and the SARIF URI stay relative to
  // the root, which SARIF names in originalUriBaseIds. Off, the file is
  // named relative to the root, as the check names it.
  bool pathsFromRoot = false;
  // The text form names each finding by where its bytes stand in the file,
  // "FILE:LINE:COLUMN:", instead of by the check's line.
  bool columns = false;
  // Nothing on `out` at all; faults still go to `err`.
  bool quiet = false;
  ToolInfo tool;
};

// The version of the JSON report's shape, its "version" member; the shape
// is report/report.schema.json's, and it changes only with this number.
inline constexpr int kJsonReportVersion = 1;

class FormWriter;  // one form's writing, report/form.h

// Writes the report of one or more checks, root by root, to `out` as it is
// formed, a finding at a time (in pieces of some kilobytes), and each
// fault's line to `err`. Call begin() once, add() once per root in order,
// and end() once.
//
// The forms:
// - text: per root its finding lines and its summary line, each followed
//   by a line break (and, for an outcome with a baseline, baselineLine); a root
//   that faulted has its fault line on `err` and nothing on `out`.
// - github: per root one workflow command per finding,
//   "::error file=FILE,line=L,col=C,endLine=EL,endColumn=EC,title=RULE::
//   MESSAGE" where the found part stands in the file (its first character
//   and the one after its last, columns in code points; RULE is kindId),
//   then the summary line (and baselineLine) as plain log text;
//   FILE goes through escapeControls and then escapeGithubProperty,
//   MESSAGE (the finding line) through escapeGithubData. A fault as in text.
// - json: one document (two-space indents, a line break at the end):
//   {"version": 1, "reports": [REPORT...], "status"} with the highest
//   status last; a REPORT is {"root", "status", "findings": [{"kind",
//   "file", "line", "startLine", "startColumn", "endLine", "endColumn",
//   "word" | "daemon" and "command", "excerpt", "message"}...], "summary":
//   {"text", "findings", "retiredWords", "retiredLines", "strings", "files",
//   and for an outcome with a baseline "baseline": {"text", "held",
//   "gone"}}}
//   for status 0 or 1, where retiredLines is 0 when the check stopped before
//   reading retired-lines (retired words were found), and {"root", "status": 2,
//   "fault"} for a root that faulted (its line is on `err` too). Strings are
//   written by encodeJsonString, so a byte that is not valid UTF-8 becomes
//   U+FFFD.
// - sarif: a SARIF 2.1.0 log with one run per root: the tool "words" at
//   tool.version, with tool.informationUri and one rule per finding kind
//   (index 0 "retired-word", index 1 "daemons-line"), one result per
//   finding, in order, with level "error" (and baselineState "new" for an
//   outcome with a baseline), the finding line as its message and a
//   physical location whose artifact URI is the file relative to the
//   root (uriBaseId "ROOT"), percent-encoded, and whose region holds the
//   startLine, startColumn, endLine and endColumn of where the found part
//   stands (columns in code points, the run's columnKind
//   "unicodeCodePoints"). A finding whose place is not known has no
//   region: it stands for the whole file rather than for a made-up line.
//   The status,
//   the root and the summary stand in the run's invocation and properties;
//   a root that faulted has a run without results whose invocation failed,
//   with the fault line as its notification.
// Memory running out while a report is formed stops the writing: the one
// line kReportOutOfMemoryLine goes to `err`, written without allocating,
// and outOfMemory() tells. What was written of the report stays written.
// Whether the writes succeeded is the streams' to tell (see output.h).
class ReportWriter {
 public:
  ReportWriter(const ReportOptions& options, std::ostream& out,
               std::ostream& err);
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;
  ~ReportWriter();

  // Writes what comes before the first root's part.
  void begin();
  // Writes the part of the check of `root` that came to `outcome`.
  void add(std::string_view root, const Outcome& outcome);
  // Ends the report of checks whose highest status was `status`, and
  // flushes.
  void end(int status);
  // Whether memory ran out (and the report stopped).
  bool outOfMemory() const { return outOfMemory_; }

 private:
  // Stops the report for want of memory.
  void stop();

  std::ostream& err_;
  bool outOfMemory_ = false;
  std::unique_ptr<FormWriter> form_;
};

// Writes the report of the one check of `root` that came to `outcome`:
// begin, add and end of a ReportWriter with `options`. Returns the status
// to end with: the outcome's, or 2 when memory ran out.
int writeReport(const ReportOptions& options, std::string_view root,
                const Outcome& outcome, std::ostream& out, std::ostream& err);

// writeReport in the text form, which names no tool: what the check's run
// prints.
int writeText(const Outcome& outcome, std::ostream& out, std::ostream& err);

// Returns what writeReport writes on `out` for `outcome` of the root
// `root` in `format` as `tool`: the forms as strings, for their tests.
std::string reportOf(Format format, const Outcome& outcome,
                     std::string_view root = "", const ToolInfo& tool = {});

// Returns `s` with "%" as "%25", a carriage return as "%0D" and a line feed
// as "%0A": the escapes of a workflow command's message.
std::string escapeGithubData(std::string_view s);

// Returns escapeGithubData(s) with also ":" as "%3A" and "," as "%2C": the
// escapes of a workflow command's property value.
std::string escapeGithubProperty(std::string_view s);

// Returns `path` as a URI reference: each byte other than an ASCII letter or
// digit, "-", ".", "_", "~" and "/" becomes "%" and two upper-case
// hexadecimal digits. Example: uriOfPath("a b/é") == "a%20b/%C3%A9"
std::string uriOfPath(std::string_view path);

}  // namespace words

#endif  // WORDS_REPORT_REPORT_H_
