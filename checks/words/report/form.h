// What the report forms share inside report/: the piece-by-piece writing
// of a report to its stream, and the interface that each form implements
// for ReportWriter. The forms themselves are report.cc's (text, GitHub)
// and json_forms.cc's (JSON, SARIF).
#ifndef WORDS_REPORT_FORM_H_
#define WORDS_REPORT_FORM_H_

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "check/outcome.h"
#include "report/report.h"

namespace words {

// Gathers what a form writes into pieces of about kPieceSize bytes and
// writes each piece whole to `out`, so that a long report costs neither
// one write per line nor its whole size in memory.
class PieceWriter {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  explicit PieceWriter(std::ostream& out) : out_(out) {}
  // Appends `s`; writes the piece out once it holds kPieceSize bytes.
  void put(std::string_view s);
  // Writes out what is held and flushes the stream.
  void flush();

 private:
  std::ostream& out_;
  std::string piece_;
};

// One form of a report, written as ReportWriter is called. A fault's own
// line on standard error is ReportWriter's; a form writes only what goes
// on standard output, and flush() writes out what it holds.
class FormWriter {
 public:
  explicit FormWriter(std::ostream& out) : out_(out) {}
  virtual ~FormWriter() = default;
  virtual void begin() {}
  virtual void add(std::string_view root, const Outcome& outcome) = 0;
  virtual void end(int status) = 0;
  void flush() { out_.flush(); }

 protected:
  PieceWriter out_;
};

// Returns the file of `finding` as the report of `root` names it: joined
// with the root and cleaned when options.pathsFromRoot, else relative to
// the root as the check made it.
std::string shownFile(const ReportOptions& options, std::string_view root,
                      const Finding& finding);

// Returns the finding line of `finding` as the report of `root` shows it:
// named by shownFile, by its place in the file when `column` (and the
// place is known), and coloured with `colouring`: findingLine(finding)
// when none of these changes it.
enum class ColumnChoice { kLineOnly, kColumn };
std::string shownLine(const ReportOptions& options, std::string_view root,
                      const Finding& finding, ColumnChoice column,
                      Colouring colouring);

std::unique_ptr<FormWriter> jsonForm(const ReportOptions& options,
                                     std::ostream& out);
std::unique_ptr<FormWriter> sarifForm(const ReportOptions& options,
                                      std::ostream& out);

}  // namespace words

#endif  // WORDS_REPORT_FORM_H_
