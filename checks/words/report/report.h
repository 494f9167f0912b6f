// The forms in which the words command prints an outcome: the check's own
// text, one JSON document, a SARIF 2.1.0 log and GitHub workflow commands.
// Every form is made from the same Outcome (findings as data, counts,
// status), never from the text lines of another form. Finding anything is
// the check's; choosing a form from the command line is the command's.
#ifndef WORDS_REPORT_REPORT_H_
#define WORDS_REPORT_REPORT_H_

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "check/check.h"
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
// status 2 the fault line.
std::string summaryLine(const Outcome& outcome);

// Returns the check's text: each finding line and then the summary line,
// each followed by a line break. REQUIRES: outcome.status is 0 or 1.
std::string textReport(const Outcome& outcome);

// Returns one JSON document (two-space indents, a line break at the end):
// {"status", "findings": [{"kind", "file", "line", "word" | "daemon" and
// "command", "excerpt", "message"}...], "summary": {"text", "findings",
// "retiredWords", "retiredLines" (null when retired-lines was not read),
// "strings", "files"}}. Strings are written by encodeJsonString, so a byte
// that is not valid UTF-8 becomes U+FFFD. REQUIRES: status 0 or 1.
std::string jsonReport(const Outcome& outcome);

// What a SARIF log says of the tool that wrote it.
struct ToolInfo {
  std::string_view version;         // "words --version" without "words "
  std::string_view informationUri;  // where to learn more about the tool
};

// Returns a SARIF 2.1.0 log with one run: the tool "words" at tool.version,
// with tool.informationUri and one rule per finding kind (index 0
// "retired-word", index 1 "daemons-line"), one result per finding, in
// order, with level "error", the finding line as its message and a
// physical location whose artifact URI is the file relative to the
// catalogue root (uriBaseId "ROOT"), percent-encoded, and whose
// region.startLine is the line. A finding whose line is not known (0) has
// no region: it stands for the whole file rather than for a made-up line.
// The status and the summary stand in the run's invocation and properties.
// REQUIRES: status 0 or 1.
std::string sarifReport(const Outcome& outcome, const ToolInfo& tool);

// Returns one GitHub workflow command per finding,
// "::error file=FILE,line=LINE,title=RULE::MESSAGE" (no ",line=" for a line
// of 0; RULE is kindId), and then the summary line as plain log text, each
// followed by a line break. FILE is the file through escapeControls and
// then escapeGithubProperty, MESSAGE (the finding line) goes through
// escapeGithubData. REQUIRES: status 0 or 1.
std::string githubReport(const Outcome& outcome);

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

// Prints `outcome` in `format`. Status 2: the fault line and a line break
// on `err` and nothing on `out`, whatever the format. Otherwise the report
// on `out`, written whole and flushed. Whether the writes succeeded is the
// streams' to tell (see output.h).
void writeReport(Format format, const Outcome& outcome, std::ostream& out,
                 std::ostream& err, const ToolInfo& tool);

// writeReport in the text form, which names no tool: what the check's run
// prints.
void writeText(const Outcome& outcome, std::ostream& out, std::ostream& err);

}  // namespace words

#endif  // WORDS_REPORT_REPORT_H_
