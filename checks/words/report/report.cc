// The report forms. JSON and SARIF are written through the JSON writer,
// whose every string goes through encodeJsonString; the text and GitHub
// forms take their lines from the messages, which escape control
// characters, and the GitHub form escapes on top what a workflow command
// line requires. Each report is built whole in memory and written at once,
// so a reader never sees half of one.
#include "report/report.h"

#include <cstdint>
#include <string>
#include <vector>

#include "lang/json/writer.h"
#include "messages/messages.h"
#include "platform/ascii.h"
#include "report/output.h"

namespace words {

namespace {

// The summary object of JSON and SARIF: the summary line and its counts.
void writeSummary(JsonWriter& json, const Outcome& outcome) {
  json.open('{');
  json.member("text", summaryLine(outcome));
  json.member("findings", static_cast<std::int64_t>(outcome.findings.size()));
  json.member("retiredWords", outcome.words);
  json.name("retiredLines");
  if (outcome.lines) {
    json.number(*outcome.lines);
  } else {
    json.null();
  }
  json.member("strings", outcome.strings);
  json.member("files", outcome.files);
  json.close('}');
}

// The two SARIF rules, in the order of FindingKind (their ruleIndex).
struct Rule {
  FindingKind kind;
  std::string_view name;
  std::string_view shortText;
  std::string_view helpText;
};
constexpr std::array<Rule, 2> kRules = {{
    {FindingKind::kRetiredWord, "RetiredWord",
     "A module shows a word the glossary retired, or its plural.",
     "Say it in the glossary's word (kelda/hq ADR 0244)."},
    {FindingKind::kDaemonsLine, "DaemonsLine",
     "A module shows a daemon's command line as something to type.",
     "The operator types one command, qir (kelda/hq ADR 0272)."},
}};

void writeRules(JsonWriter& json) {
  json.name("rules");
  json.open('[');
  for (const Rule& rule : kRules) {
    json.open('{');
    json.member("id", kindId(rule.kind));
    json.member("name", rule.name);
    json.textObject("shortDescription", rule.shortText);
    json.textObject("help", rule.helpText);
    json.name("defaultConfiguration");
    json.open('{');
    json.member("level", "error");
    json.close('}');
    json.close('}');
  }
  json.close(']');
}

void writeResult(JsonWriter& json, const Finding& f) {
  json.open('{');
  json.member("ruleId", kindId(f.kind));
  json.member("ruleIndex", f.kind == FindingKind::kRetiredWord ? 0 : 1);
  json.member("level", "error");
  json.textObject("message", f.message);
  json.name("locations");
  json.open('[');
  json.open('{');
  json.name("physicalLocation");
  json.open('{');
  json.name("artifactLocation");
  json.open('{');
  json.member("uri", uriOfPath(f.file));
  json.member("uriBaseId", "ROOT");
  json.close('}');
  // Line 0 means the line is not known; SARIF lines count from 1. Without
  // a region the result stands for the whole file, which is true, where a
  // made-up line 1 would point at the wrong place.
  if (f.line > 0) {
    json.name("region");
    json.open('{');
    json.member("startLine", f.line);
    json.close('}');
  }
  json.close('}');
  json.close('}');
  json.close(']');
  json.close('}');
}

}  // namespace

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
  if (outcome.status == 2) return outcome.fault;
  if (outcome.status == 1 &&
      outcome.findings.front().kind == FindingKind::kRetiredWord) {
    return wordSummary(outcome.findings.size());
  }
  if (outcome.status == 1) return daemonSummary(outcome.findings.size());
  return cleanSummary(outcome.words, outcome.lines.value_or(0), outcome.strings,
                      outcome.files);
}

std::string textReport(const Outcome& outcome) {
  std::string all;
  for (const Finding& f : outcome.findings) {
    all += f.message;
    all += '\n';
  }
  return all + summaryLine(outcome) + "\n";
}

std::string jsonReport(const Outcome& outcome) {
  JsonWriter json;
  json.open('{');
  json.member("status", outcome.status);
  json.name("findings");
  json.open('[');
  for (const Finding& f : outcome.findings) {
    json.open('{');
    json.member("kind", kindId(f.kind));
    json.member("file", f.file);
    json.member("line", f.line);
    if (f.kind == FindingKind::kRetiredWord) {
      json.member("word", f.word);
    } else {
      json.member("daemon", f.daemon);
      json.member("command", f.command);
    }
    json.member("excerpt", f.excerpt);
    json.member("message", f.message);
    json.close('}');
  }
  json.close(']');
  json.name("summary");
  writeSummary(json, outcome);
  json.close('}');
  return json.done();
}

std::string sarifReport(const Outcome& outcome, const ToolInfo& tool) {
  JsonWriter json;
  json.open('{');
  json.member("$schema", "https://json.schemastore.org/sarif-2.1.0.json");
  json.member("version", "2.1.0");
  json.name("runs");
  json.open('[');
  json.open('{');
  json.name("tool");
  json.open('{');
  json.name("driver");
  json.open('{');
  json.member("name", "words");
  json.member("version", tool.version);
  json.member("informationUri", tool.informationUri);
  writeRules(json);
  json.close('}');
  json.close('}');
  json.name("originalUriBaseIds");
  json.open('{');
  json.name("ROOT");
  json.open('{');
  json.textObject("description", "The catalogue root that was checked.");
  json.close('}');
  json.close('}');
  json.name("invocations");
  json.open('[');
  json.open('{');
  json.name("executionSuccessful");
  json.boolean(true);
  json.member("exitCode", outcome.status);
  json.close('}');
  json.close(']');
  json.name("results");
  json.open('[');
  for (const Finding& f : outcome.findings) writeResult(json, f);
  json.close(']');
  json.name("properties");
  json.open('{');
  json.member("status", outcome.status);
  json.name("summary");
  writeSummary(json, outcome);
  json.close('}');
  json.close('}');
  json.close(']');
  json.close('}');
  return json.done();
}

std::string githubReport(const Outcome& outcome) {
  std::string all;
  for (const Finding& f : outcome.findings) {
    all += "::error file=" + escapeGithubProperty(escapeControls(f.file));
    if (f.line > 0) all += ",line=" + std::to_string(f.line);
    all += ",title=" + escapeGithubProperty(kindId(f.kind));
    all += "::" + escapeGithubData(f.message) + "\n";
  }
  // The summary is plain log text: an annotation for it would repeat the
  // findings' count on every run, clean ones included.
  return all + summaryLine(outcome) + "\n";
}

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

std::string uriOfPath(std::string_view path) {
  std::string out;
  for (char c : path) {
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

void writeReport(Format format, const Outcome& outcome, std::ostream& out,
                 std::ostream& err, const ToolInfo& tool) {
  if (outcome.status == 2) {
    writeWhole(err, outcome.fault + "\n");
    return;
  }
  switch (format) {
    case Format::kText:
      writeWhole(out, textReport(outcome));
      return;
    case Format::kJson:
      writeWhole(out, jsonReport(outcome));
      return;
    case Format::kSarif:
      writeWhole(out, sarifReport(outcome, tool));
      return;
    case Format::kGithub:
      writeWhole(out, githubReport(outcome));
      return;
  }
}

void writeText(const Outcome& outcome, std::ostream& out, std::ostream& err) {
  writeReport(Format::kText, outcome, out, err, {});
}

}  // namespace words
