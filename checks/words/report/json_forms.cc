// The two JSON forms: the check's own JSON report and the SARIF log. Both
// are written through the JSON writer, whose every string goes through
// encodeJsonString, and taken from it a piece at a time as they are
// formed.
#include <cstdint>
#include <string>

#include "lang/json/writer.h"
#include "messages/fault_lines.h"
#include "messages/messages.h"
#include "messages/sarif_rules.h"
#include "platform/fnv.h"
#include "platform/path.h"
#include "report/form.h"
#include "report/report.h"

namespace words {

namespace {

// The name of the fingerprint among a SARIF result's partialFingerprints;
// its version goes up when the recipe changes.
constexpr std::string_view kFingerprintName = "wordsFinding/v1";

// Root "" is the working directory, which a report names ".".
std::string_view rootName(std::string_view root) {
  return root.empty() ? std::string_view(".") : root;
}

// The summary object of JSON and SARIF: the summary line and its counts,
// all of them numbers; retired-lines counts 0 when it was not read.
void writeSummary(JsonWriter& json, const Outcome& outcome) {
  json.open('{');
  json.member("text", summaryLine(outcome));
  json.member("findings", static_cast<std::int64_t>(outcome.findings.size()));
  json.member("retiredWords", outcome.words);
  json.member("retiredLines", outcome.lines.value_or(0));
  json.member("strings", outcome.strings);
  json.member("files", outcome.files);
  if (outcome.baseline) {
    json.name("baseline");
    json.open('{');
    json.member("text", baselineLine(outcome));
    json.member("held", outcome.baseline->held);
    json.member("gone", outcome.baseline->gone);
    json.close('}');
  }
  json.close('}');
}

// A form written through a JsonWriter: what the writer holds goes out as
// a piece once it is large enough.
class JsonFormBase : public FormWriter {
 public:
  JsonFormBase(const ReportOptions& options, std::ostream& out)
      : FormWriter(out), options_(options) {}

 protected:
  // Writes out what the writer holds once it is a piece's worth.
  void drain() {
    if (json_.size() >= PieceWriter::kPieceSize) out_.put(json_.take());
  }
  void finish() {
    out_.put(json_.done());
    out_.flush();
  }

  ReportOptions options_;
  JsonWriter json_;
};

class JsonForm : public JsonFormBase {
 public:
  using JsonFormBase::JsonFormBase;

  void begin() override {
    json_.open('{');
    json_.member("version", kJsonReportVersion);
    json_.name("reports");
    json_.open('[');
  }

  void add(std::string_view root, const Outcome& outcome) override {
    json_.open('{');
    json_.member("root", rootName(root));
    json_.member("status", outcome.status);
    if (outcome.status == 2) {
      json_.member("fault", faultLine(root, outcome.fault));
      json_.close('}');
      return;
    }
    json_.name("findings");
    json_.open('[');
    for (const Finding& f : outcome.findings) writeFinding(root, f);
    json_.close(']');
    json_.name("summary");
    writeSummary(json_, outcome);
    json_.close('}');
  }

  void end(int status) override {
    json_.close(']');
    json_.member("status", status);
    json_.close('}');
    finish();
  }

 private:
  void writeFinding(std::string_view root, const Finding& f) {
    json_.open('{');
    json_.member("kind", kindId(f.kind));
    json_.member("file", f.file);
    json_.member("line", f.line);
    json_.member("startLine", f.startLine);
    json_.member("startColumn", f.startColumn);
    json_.member("endLine", f.endLine);
    json_.member("endColumn", f.endColumn);
    if (f.kind == FindingKind::kRetiredWord) {
      json_.member("word", f.word);
    } else {
      json_.member("daemon", f.daemon);
      json_.member("command", f.command);
    }
    json_.member("excerpt", f.excerpt);
    json_.member("message",
                 shownLine(options_, root, f, ColumnChoice::kLineOnly,
                           Colouring::kPlain));
    json_.member("fingerprint", hex64(f.fingerprint));
    json_.close('}');
    drain();
  }
};

class SarifForm : public JsonFormBase {
 public:
  SarifForm(const ReportOptions& options, std::ostream& out)
      : JsonFormBase(options, out), tool_(options.tool) {}

  void begin() override {
    json_.open('{');
    json_.member("$schema", "https://json.schemastore.org/sarif-2.1.0.json");
    json_.member("version", "2.1.0");
    json_.name("runs");
    json_.open('[');
  }

  void add(std::string_view root, const Outcome& outcome) override {
    json_.open('{');
    writeTool();
    writeUriBases(root);
    writeInvocation(root, outcome);
    json_.member("columnKind", "unicodeCodePoints");
    json_.name("results");
    json_.open('[');
    if (outcome.status != 2) {
      const bool baselined = outcome.baseline.has_value();
      for (const Finding& f : outcome.findings) {
        writeResult(root, f, baselined);
      }
    }
    json_.close(']');
    json_.name("properties");
    json_.open('{');
    json_.member("root", rootName(root));
    json_.member("status", outcome.status);
    if (outcome.status == 2) {
      json_.member("fault", faultLine(root, outcome.fault));
    } else {
      json_.name("summary");
      writeSummary(json_, outcome);
    }
    json_.close('}');
    json_.close('}');
  }

  void end(int) override {
    json_.close(']');
    json_.close('}');
    finish();
  }

 private:
  void writeTool() {
    json_.name("tool");
    json_.open('{');
    json_.name("driver");
    json_.open('{');
    json_.member("name", "words");
    json_.member("version", tool_.version);
    json_.member("informationUri", tool_.informationUri);
    json_.name("rules");
    json_.open('[');
    for (std::size_t i = 0; i < kRuleTexts.size(); ++i) {
      const RuleText& rule = kRuleTexts[i];
      json_.open('{');
      json_.member("id", kindId(static_cast<FindingKind>(i)));
      json_.member("name", rule.name);
      json_.textObject("shortDescription", rule.shortText);
      json_.textObject("help", rule.helpText);
      json_.name("defaultConfiguration");
      json_.open('{');
      json_.member("level", "error");
      json_.close('}');
      json_.close('}');
    }
    json_.close(']');
    json_.close('}');
    json_.close('}');
  }

  // The root as a base of the files' URIs: a relative root below
  // SRCROOT, the directory in which the command ran, which a viewer knows
  // (a checkout's root, as a rule); an absolute one as a file URI. The
  // working directory itself is SRCROOT.
  void writeUriBases(std::string_view root) {
    json_.name("originalUriBaseIds");
    json_.open('{');
    json_.name("SRCROOT");
    json_.open('{');
    json_.textObject("description", kSourceRootDescription);
    json_.close('}');
    json_.name("ROOT");
    json_.open('{');
    const std::string clean = cleanPath(root.empty() ? "." : root);
    if (clean.starts_with("/")) {
      json_.member("uri",
                   "file://" + uriOfPath(clean == "/" ? "" : clean) + "/");
    } else {
      if (clean != ".") json_.member("uri", uriOfPath(clean) + "/");
      json_.member("uriBaseId", "SRCROOT");
    }
    json_.textObject("description", kRootDescription);
    json_.close('}');
    json_.close('}');
  }

  // A root that faulted ran without success: its fault line is the
  // invocation's notification.
  void writeInvocation(std::string_view root, const Outcome& outcome) {
    json_.name("invocations");
    json_.open('[');
    json_.open('{');
    json_.name("executionSuccessful");
    json_.boolean(outcome.status != 2);
    json_.member("exitCode", outcome.status);
    if (outcome.status == 2) {
      json_.name("toolExecutionNotifications");
      json_.open('[');
      json_.open('{');
      json_.member("level", "error");
      json_.textObject("message", faultLine(root, outcome.fault));
      json_.close('}');
      json_.close(']');
    }
    json_.close('}');
    json_.close(']');
  }

  // A check against a baseline reports only what it does not hold: each
  // result is new to it.
  void writeResult(std::string_view root, const Finding& f, bool baselined) {
    json_.open('{');
    json_.member("ruleId", kindId(f.kind));
    json_.member("ruleIndex", f.kind == FindingKind::kRetiredWord ? 0 : 1);
    json_.member("level", "error");
    if (baselined) json_.member("baselineState", "new");
    json_.textObject("message",
                     shownLine(options_, root, f, ColumnChoice::kLineOnly,
                               Colouring::kPlain));
    json_.name("partialFingerprints");
    json_.open('{');
    json_.member(kFingerprintName, hex64(f.fingerprint));
    json_.close('}');
    json_.name("locations");
    json_.open('[');
    json_.open('{');
    json_.name("physicalLocation");
    json_.open('{');
    json_.name("artifactLocation");
    json_.open('{');
    json_.member("uri", uriOfPath(f.file));
    json_.member("uriBaseId", "ROOT");
    json_.close('}');
    // Line 0 means the place is not known; SARIF lines count from 1.
    // Without a region the result stands for the whole file, which is
    // true, where a made-up line 1 would point at the wrong place.
    if (f.startLine > 0) {
      json_.name("region");
      json_.open('{');
      json_.member("startLine", f.startLine);
      json_.member("startColumn", f.startColumn);
      json_.member("endLine", f.endLine);
      json_.member("endColumn", f.endColumn);
      json_.close('}');
    } else if (f.line > 0) {
      json_.name("region");
      json_.open('{');
      json_.member("startLine", f.line);
      json_.close('}');
    }
    json_.close('}');
    json_.close('}');
    json_.close(']');
    json_.close('}');
    drain();
  }

  ToolInfo tool_;
};

}  // namespace

std::unique_ptr<FormWriter> jsonForm(const ReportOptions& options,
                                     std::ostream& out) {
  return std::make_unique<JsonForm>(options, out);
}

std::unique_ptr<FormWriter> sarifForm(const ReportOptions& options,
                                      std::ostream& out) {
  return std::make_unique<SarifForm>(options, out);
}

}  // namespace words
