// The report forms and their writer. The text and GitHub forms take their
// lines from the messages, which escape control characters, and the GitHub
// form escapes on top what a workflow command line requires; JSON and
// SARIF are json_forms.cc's. Every form is written as it is formed, in
// pieces, so that its size in memory does not grow with the findings.
#include "report/report.h"

#include <cstdint>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "messages/fault_lines.h"
#include "messages/finding_lines.h"
#include "messages/messages.h"
#include "messages/usage.h"
#include "platform/ascii.h"
#include "platform/path.h"
#include "report/form.h"
#include "report/output.h"

namespace words {

// A format's value is its index in kFormatNames, so that table and the enumerators of Format must
// keep the same order. The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<Format> formatNamed(std::string_view name) {
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    if (name == kFormatNames[i]) return static_cast<Format>(i);
  }
  return std::nullopt;
}

std::string_view kindId(FindingKind kind) {
  return kind == FindingKind::kRetiredWord ? "retired-word" : "daemons-line";
}

std::string summaryLine(const Outcome& outcome) {
  if (outcome.status == 2) return faultLine("", outcome.fault);
  // Status 1 must come with at least one finding, since front() on an empty list is undefined. The
  // first finding's kind picks the wording for the whole count.
  if (outcome.status == 1 &&
      outcome.findings.front().kind == FindingKind::kRetiredWord) {
    return wordSummary(outcome.findings.size());
  }
  if (outcome.status == 1) return daemonSummary(outcome.findings.size());
  return cleanSummary(outcome.words, outcome.lines.value_or(0), outcome.strings,
                      outcome.files);
}

// Without a baseline this words the counts of an empty BaselineCounts, so the forms test
// outcome.baseline before they print the line.
std::string baselineLine(const Outcome& outcome) {
  const BaselineCounts counts = outcome.baseline.value_or(BaselineCounts{});
  return baselineSummary(counts.held, counts.gone);
}

// One pass over the input, so the percent signs it adds are not escaped again: "50%" and a line
// feed become "50%25%0A".
std::string escapeGithubData(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string escapeGithubProperty(std::string_view s) {
  std::string out;
  // The data escapes come first and contain neither ':' nor ',', so this second pass leaves them
  // whole: "a:b,5%" becomes "a%3Ab%2C5%25".
  for (char c : escapeGithubData(s)) {
    switch (c) {
      case ':':
        out += "%3A";
        break;
      case ',':
        out += "%2C";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Works byte by byte and keeps '/' as the separator: "a b/c" becomes "a%20b/c", and a UTF-8 letter
// of two bytes becomes two escapes. A '%' is escaped too, so a path must be passed here only once.
std::string uriOfPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    // char may be signed; without the cast a byte from 0x80 up could reach appendHex as a negative
    // number.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
        (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' ||
        c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      appendHex(out, b, 2, kUpperHex);
    }
  }
  return out;
}

// `s` is never split: with 65,000 bytes held, a put of 1,000 writes one piece of 66,000. A failed
// write shows only in the stream's state.
void PieceWriter::put(std::string_view s) {
  piece_.append(s);
  if (piece_.size() >= kPieceSize) {
    out_.write(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    piece_.clear();
  }
}

void PieceWriter::flush() {
  writeWhole(out_, piece_);
  piece_.clear();
}

std::string shownFile(const ReportOptions& options, std::string_view root,
                      const Finding& finding) {
  return options.pathsFromRoot ? joinPath({root, finding.file})
                               : std::string(finding.file);
}

std::string shownLine(const ReportOptions& options, std::string_view root,
                      const Finding& f, ColumnChoice column,
                      Colouring colouring) {
  const bool placed = column == ColumnChoice::kColumn && f.startLine > 0;
  const Palette& colours =
      colouring == Colouring::kPlain ? kNoColours : kTerminalColours;
  const std::int64_t line = placed ? f.startLine : f.line;
  const std::int64_t at = placed ? f.startColumn : 0;
  if (!options.pathsFromRoot) return findingLine(f, f.file, line, colours, at);
  return findingLine(f, shownFile(options, root, f), line, colours, at);
}

namespace {

// The text form: what the check itself prints.
class TextForm : public FormWriter {
 public:
  TextForm(const ReportOptions& options, std::ostream& out)
      : FormWriter(out), options_(options) {}

  void add(std::string_view root, const Outcome& outcome) override {
    if (options_.severalRoots) out_.put(rootHeadingLine(root) + "\n");
    // The heading stays, but the summary is left out: for status 2 summaryLine returns the fault
    // line, which ReportWriter already writes to standard error.
    if (outcome.status == 2) return;
    for (const Finding& f : outcome.findings) {
      out_.put(shownLine(
          options_, root, f,
          options_.columns ? ColumnChoice::kColumn : ColumnChoice::kLineOnly,
          options_.colouring));
      out_.put("\n");
    }
    out_.put(summaryLine(outcome) + "\n");
    if (outcome.baseline) out_.put(baselineLine(outcome) + "\n");
  }
  void end(int) override { out_.flush(); }

 private:
  ReportOptions options_;
};

// The GitHub form: a workflow command per finding and the summary as log
// text. The summary is plain text: an annotation for it would repeat the
// findings' count on every run, clean ones included.
class GithubForm : public FormWriter {
 public:
  GithubForm(const ReportOptions& options, std::ostream& out)
      : FormWriter(out), options_(options) {}

  void add(std::string_view root, const Outcome& outcome) override {
    const bool several = options_.severalRoots;
    if (several) out_.put(rootHeadingLine(root) + "\n");
    if (outcome.status == 2) return;
    for (const Finding& f : outcome.findings) {
      // With several roots a file is named from where the command ran, so
      // that each annotation lands on its own root's file.
      const std::string file =
          several ? joinPath({root, f.file}) : shownFile(options_, root, f);
      // Control characters are escaped before the property escapes. The other way round, a line
      // feed in a name would already be "%0A", which the workflow runner turns back into a line
      // feed.
      std::string line =
          "::error file=" + escapeGithubProperty(escapeControls(file));
      // A known place gives the whole span, a bare line number only the line, and neither leaves
      // the annotation on the file alone.
      if (f.startLine > 0) {
        line += ",line=" + std::to_string(f.startLine) +
                ",col=" + std::to_string(f.startColumn) +
                ",endLine=" + std::to_string(f.endLine) +
                ",endColumn=" + std::to_string(f.endColumn);
      } else if (f.line > 0) {
        line += ",line=" + std::to_string(f.line);
      }
      line += ",title=" + escapeGithubProperty(kindId(f.kind));
      // After the second "::" everything is message text, so ':' and ',' may stand and the data
      // escapes are enough; an unescaped line break would end the command early.
      line +=
          "::" +
          escapeGithubData(shownLine(options_, root, f, ColumnChoice::kLineOnly,
                                     Colouring::kPlain)) +
          "\n";
      out_.put(line);
    }
    out_.put(summaryLine(outcome) + "\n");
    if (outcome.baseline) out_.put(baselineLine(outcome) + "\n");
  }
  void end(int) override { out_.flush(); }

 private:
  ReportOptions options_;
};

// Text is also the fallback after the switch. With no default case, a compiler can warn when a new
// Format is not handled.
std::unique_ptr<FormWriter> formFor(const ReportOptions& options,
                                    std::ostream& out) {
  switch (options.format) {
    case Format::kText:
      break;
    case Format::kJson:
      return jsonForm(options, out);
    case Format::kSarif:
      return sarifForm(options, out);
    case Format::kGithub:
      return std::make_unique<GithubForm>(options, out);
  }
  return std::make_unique<TextForm>(options, out);
}

}  // namespace

ReportWriter::ReportWriter(const ReportOptions& options, std::ostream& out,
                           std::ostream& err)
    : err_(err) {
  try {
    // With quiet there is no form and nothing goes to `out`, yet add() still writes fault lines to
    // `err`.
    if (!options.quiet) form_ = formFor(options, out);
  } catch (const std::bad_alloc&) {
    stop();
  }
}

// Defined here because destroying form_ needs the complete FormWriter, which report.h cannot see:
// form.h includes it.
ReportWriter::~ReportWriter() = default;

// Dropping the form frees its memory and discards the piece it still held. The line is a
// ready-made constant written directly, as building a string could fail again; outOfMemory_ keeps
// it to one line per writer.
void ReportWriter::stop() {
  form_.reset();
  if (outOfMemory_) return;
  outOfMemory_ = true;
  err_.write(kReportOutOfMemoryLine.data(),
             static_cast<std::streamsize>(kReportOutOfMemoryLine.size()));
  err_.flush();
}

void ReportWriter::begin() {
  try {
    if (form_) form_->begin();
  } catch (const std::bad_alloc&) {
    stop();
  }
}

void ReportWriter::add(std::string_view root, const Outcome& outcome) {
  // A null form_ alone could also mean quiet, where faults are still reported; this flag tells the
  // two apart.
  if (outOfMemory_) return;
  try {
    if (form_) form_->add(root, outcome);
    if (outcome.status != 2) return;
    // What stands above a fault on standard output is written first, so a
    // terminal shows the two in the order they were formed.
    if (form_) form_->flush();
    writeWhole(err_, faultLine(root, outcome.fault) + "\n");
  } catch (const std::bad_alloc&) {
    stop();
  }
}

// Must be called last: the destructor writes nothing, so without it the final piece and the
// closing brackets of JSON would be lost.
void ReportWriter::end(int status) {
  try {
    if (form_) form_->end(status);
  } catch (const std::bad_alloc&) {
    stop();
  }
}

int writeReport(const ReportOptions& options, std::string_view root,
                const Outcome& outcome, std::ostream& out, std::ostream& err) {
  ReportWriter writer(options, out, err);
  writer.begin();
  writer.add(root, outcome);
  writer.end(outcome.status);
  // Running out of memory overrides the outcome, so a report cut short does not end with status 0
  // or 1.
  return writer.outOfMemory() ? 2 : outcome.status;
}

int writeText(const Outcome& outcome, std::ostream& out, std::ostream& err) {
  return writeReport(ReportOptions{}, "", outcome, out, err);
}

std::string reportOf(Format format, const Outcome& outcome,
                     std::string_view root, const ToolInfo& tool) {
  std::ostringstream out, err;
  ReportOptions options;
  options.format = format;
  options.tool = tool;
  // The returned status and the text in `err` are dropped, so a fault's line is in the result only
  // for JSON and SARIF.
  writeReport(options, root, outcome, out, err);
  return out.str();
}
}  // namespace words
