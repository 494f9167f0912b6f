// Fuzzes the report forms with random outcomes: findings of one kind whose
// file names, words, daemons, commands and excerpts are random bytes, and
// faults with random messages. Every form must keep what it promises: the
// JSON and SARIF documents read back with one entry per finding that holds
// its file, line and finding line; the text and GitHub forms are exactly
// one line per finding and the summary (and the baseline's line after it
// when there was one), and a fault exactly one line on standard error (and
// a document that reads back in JSON and SARIF); no
// line holds a raw control (a byte below 0x20 other than the line feed
// that ends it, DEL, a C1 or a bidirectional control); and each GitHub
// command has exactly its file=, line= and title= properties. Read back as
// a baseline, the JSON report and the SARIF log give every finding's
// fingerprint, in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "messages/fault_lines.h"
#include "messages/finding_lines.h"
#include "messages/messages.h"
#include "platform/unicode.h"
#include "report/baseline.h"
#include "report/report.h"
#include "testing/json_tree.h"

namespace words {
namespace {

constexpr ToolInfo kTool = {"0.1.0", "https://example.invalid/words"};

Outcome consume(FuzzedDataProvider& in) {
  Outcome outcome;
  outcome.store = std::make_shared<FindingStore>();
  FindingStore& store = *outcome.store;
  const bool daemons = in.ConsumeBool();
  const int findings = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < findings; ++i) {
    Finding f;
    f.kind = daemons ? FindingKind::kDaemonsLine : FindingKind::kRetiredWord;
    f.file = store.keep("modules/" + in.ConsumeRandomLengthString(60));
    f.line = in.ConsumeIntegralInRange<std::int64_t>(0, 1000000);
    if (daemons) {
      f.daemon = store.keep(in.ConsumeRandomLengthString(20));
      f.command = store.keep(in.ConsumeRandomLengthString(20));
    } else {
      f.word = store.keep(in.ConsumeRandomLengthString(20));
    }
    f.excerpt = store.keep(in.ConsumeRandomLengthString(200));
    f.fingerprint = in.ConsumeIntegral<std::uint64_t>();
    outcome.findings.push_back(std::move(f));
  }
  outcome.words = in.ConsumeIntegralInRange<std::int64_t>(1, 1000);
  if (in.ConsumeBool()) {
    outcome.lines = in.ConsumeIntegralInRange<std::int64_t>(1, 1000);
  }
  outcome.strings = in.ConsumeIntegralInRange<std::int64_t>(0, 1000000);
  outcome.files = in.ConsumeIntegralInRange<std::int64_t>(0, 100000);
  if (in.ConsumeBool()) {
    outcome.baseline =
        BaselineCounts{in.ConsumeIntegralInRange<std::int64_t>(0, 1000000),
                       in.ConsumeIntegralInRange<std::int64_t>(0, 1000000)};
  }
  if (findings > 0) {
    outcome.status = 1;
  } else if (in.ConsumeBool()) {
    outcome.status = 2;
    outcome.fault.source = static_cast<FaultSource>(
        in.ConsumeIntegralInRange(0, static_cast<int>(FaultSource::kFile)));
    outcome.fault.file = in.ConsumeRandomLengthString(100);
    outcome.fault.err = Error(in.ConsumeRandomLengthString(300));
    outcome.fault.noCatalogue = in.ConsumeBool();
  }
  return outcome;
}

// Returns true iff `line` holds a control that a terminal or a log would
// act on: a byte below 0x20, DEL, or (in valid UTF-8) a C1 control or a
// control of bidirectional text. Written apart from the escaping it
// checks.
bool hasRawControl(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    const auto b = static_cast<unsigned char>(line[at]);
    if (b < 0x20 || b == 0x7F) return true;
    const Decoded d = decodeRune(line, at);
    if (d.valid) {
      const char32_t r = d.rune;
      if ((r >= 0x80 && r < 0xA0) || r == 0x61C || r == 0x200E || r == 0x200F ||
          (r >= 0x202A && r <= 0x202E) || (r >= 0x2066 && r <= 0x2069)) {
        return true;
      }
    }
    at += static_cast<std::size_t>(d.size);
  }
  return false;
}

// Returns the lines of `report`, each without its line feed.
// REQUIRES (checked): `report` ends with a line feed.
std::vector<std::string_view> linesOf(std::string_view report) {
  FUZZ_CHECK(!report.empty() && report.back() == '\n',
             "a report ends with a line feed");
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find('\n', at);
    lines.push_back(report.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

void checkLineForm(const Outcome& outcome, std::string_view report) {
  const std::vector<std::string_view> lines = linesOf(report);
  const std::size_t after = outcome.baseline ? 1 : 0;
  FUZZ_CHECK(lines.size() == outcome.findings.size() + 1 + after,
             "one line per finding, the summary and the baseline's line");
  for (std::string_view line : lines) {
    FUZZ_CHECK(!hasRawControl(line), "no raw control in a line");
  }
  FUZZ_CHECK(lines[outcome.findings.size()] == summaryLine(outcome),
             "the summary follows the findings");
  FUZZ_CHECK(!outcome.baseline || lines.back() == baselineLine(outcome),
             "the baseline's line comes last");
}

// Checks the properties of the GitHub command of `f`: file=, line= (only
// for a known line) and title=, in this order, and nothing else.
void checkGithubCommand(const Finding& f, std::string_view line) {
  constexpr std::string_view kHead = "::error ";
  FUZZ_CHECK(line.starts_with(kHead), "a GitHub line is an ::error command");
  line.remove_prefix(kHead.size());
  const std::size_t end = line.find("::");
  FUZZ_CHECK(end != std::string_view::npos, "the properties end with ::");
  std::string_view properties = line.substr(0, end);
  std::vector<std::string_view> names;
  while (!properties.empty()) {
    const std::size_t comma = properties.find(',');
    const std::string_view property = properties.substr(0, comma);
    names.push_back(property.substr(0, property.find('=')));
    properties.remove_prefix(comma == std::string_view::npos ? properties.size()
                                                             : comma + 1);
  }
  const std::vector<std::string_view> want =
      f.line > 0 ? std::vector<std::string_view>{"file", "line", "title"}
                 : std::vector<std::string_view>{"file", "title"};
  FUZZ_CHECK(names == want, "exactly the properties file, line and title");
}

// Checks that `value` is a string, and that it is `want` when `want` is
// valid UTF-8, which the writer keeps byte for byte (other bytes become
// U+FFFD).
void checkText(const JsonValue* value, std::string_view want) {
  FUZZ_CHECK(value != nullptr && value->kind == JsonValue::Kind::kString,
             "a string member is there");
  if (isValidUtf8(want)) {
    FUZZ_CHECK(value->string == want, "a string reads back as written");
  }
}

void checkJson(const Outcome& outcome) {
  auto [doc, err] = decodeJson(reportOf(Format::kJson, outcome));
  FUZZ_CHECK(!err, "the JSON report reads back");
  const JsonValue* reports = member(doc, "reports");
  FUZZ_CHECK(reports != nullptr && reports->elements.size() == 1, "one report");
  const JsonValue* findings = member(reports->elements[0], "findings");
  FUZZ_CHECK(findings != nullptr &&
                 findings->elements.size() == outcome.findings.size(),
             "one JSON entry per finding");
  for (std::size_t i = 0; i < outcome.findings.size(); ++i) {
    const JsonValue& got = findings->elements[i];
    checkText(member(got, "file"), outcome.findings[i].file);
    checkText(member(got, "message"), findingLine(outcome.findings[i]));
    const JsonValue* line = member(got, "line");
    FUZZ_CHECK(line != nullptr && line->number == static_cast<double>(
                                                      outcome.findings[i].line),
               "the line reads back");
  }
}

void checkSarif(const Outcome& outcome) {
  auto [log, err] = decodeJson(reportOf(Format::kSarif, outcome, "", kTool));
  FUZZ_CHECK(!err, "the SARIF log reads back");
  const JsonValue* runs = member(log, "runs");
  FUZZ_CHECK(runs != nullptr && runs->elements.size() == 1, "one run");
  const JsonValue* results = member(runs->elements[0], "results");
  FUZZ_CHECK(
      results != nullptr && results->elements.size() == outcome.findings.size(),
      "one SARIF result per finding");
  for (std::size_t i = 0; i < outcome.findings.size(); ++i) {
    const JsonValue& got = results->elements[i];
    const JsonValue* message = member(got, "message");
    FUZZ_CHECK(message != nullptr, "a result has a message");
    checkText(member(*message, "text"), findingLine(outcome.findings[i]));
    const JsonValue* locations = member(got, "locations");
    FUZZ_CHECK(locations != nullptr && locations->elements.size() == 1,
               "a result has one location");
    const JsonValue* physical =
        member(locations->elements[0], "physicalLocation");
    const JsonValue* region =
        physical == nullptr ? nullptr : member(*physical, "region");
    const JsonValue* start =
        region == nullptr ? nullptr : member(*region, "startLine");
    const std::int64_t line = outcome.findings[i].line;
    FUZZ_CHECK(line > 0 ? start != nullptr &&
                              start->number == static_cast<double>(line)
                        : region == nullptr,
               "a result starts at its line, and has no region when the line "
               "is not known");
  }
}

// The fingerprints that a report of `outcome` in `format` gives back as a
// baseline: one root's part, ".", with each finding's fingerprint in order.
void checkBaseline(const Outcome& outcome, Format format) {
  auto [parts, err] =
      parseBaseline("report", reportOf(format, outcome, "", kTool));
  FUZZ_CHECK(!err, "a report reads back as a baseline");
  FUZZ_CHECK(parts.size() == 1 && parts[0].root == ".",
             "a baseline has the report's one root");
  std::vector<std::uint64_t> want;
  for (const Finding& f : outcome.findings) want.push_back(f.fingerprint);
  FUZZ_CHECK(parts[0].fingerprints == want,
             "a baseline holds every finding's fingerprint, in order");
}

void checkFault(const Outcome& outcome) {
  const std::string line = faultLine("", outcome.fault);
  FUZZ_CHECK(line.find('\n') == std::string::npos && !hasRawControl(line),
             "a fault is one line without a raw control");
  for (Format format :
       {Format::kText, Format::kJson, Format::kSarif, Format::kGithub}) {
    std::ostringstream out, err;
    ReportOptions options;
    options.format = format;
    options.tool = kTool;
    writeReport(options, "", outcome, out, err);
    if (format == Format::kText || format == Format::kGithub) {
      FUZZ_CHECK(out.str().empty(),
                 "a fault writes nothing on standard output");
    } else {
      FUZZ_CHECK(!decodeJson(out.str()).err, "a fault's document reads back");
    }
    FUZZ_CHECK(err.str() == line + "\n",
               "a fault is its one line on standard error");
  }
}

void checkReports(const Outcome& outcome) {
  if (outcome.status == 2) {
    checkFault(outcome);
    return;
  }
  const std::string text = reportOf(Format::kText, outcome);
  checkLineForm(outcome, text);
  const std::vector<std::string_view> textLines = linesOf(text);
  for (std::size_t i = 0; i < outcome.findings.size(); ++i) {
    FUZZ_CHECK(textLines[i] == findingLine(outcome.findings[i]),
               "the text form's lines are the finding lines");
  }
  const std::string github = reportOf(Format::kGithub, outcome);
  checkLineForm(outcome, github);
  const std::vector<std::string_view> lines = linesOf(github);
  for (std::size_t i = 0; i < outcome.findings.size(); ++i) {
    checkGithubCommand(outcome.findings[i], lines[i]);
  }
  checkJson(outcome);
  checkSarif(outcome);
  checkBaseline(outcome, Format::kJson);
  checkBaseline(outcome, Format::kSarif);
}

}  // namespace
}  // namespace words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  FuzzedDataProvider in(data, size);
  words::checkReports(words::consume(in));
  return 0;
}
