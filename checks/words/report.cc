// The report forms. JSON and SARIF are written through a small indenting
// writer whose every string goes through encodeJsonString; the GitHub form
// escapes what a workflow command line requires. Each report is built whole
// in memory and written at once, so a reader never sees half of one.
#include "report.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json.h"

namespace words {

namespace {

// Writes one JSON value with two-space indents: containers open and close,
// a member's name comes before its value, and commas and line breaks are
// placed by the writer. An empty container is written as [] or {}.
class JsonOut {
 public:
  void open(char bracket) {
    beforeValue();
    out_ += bracket;
    empty_.push_back(true);
  }
  void close(char bracket) {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty) newLine();
    out_ += bracket;
  }
  void name(std::string_view n) {
    beforeValue();
    out_ += encodeJsonString(n);
    out_ += ": ";
    afterName_ = true;
  }
  void string(std::string_view s) {
    beforeValue();
    out_ += encodeJsonString(s);
  }
  void number(std::int64_t n) {
    beforeValue();
    out_ += std::to_string(n);
  }
  void boolean(bool b) {
    beforeValue();
    out_ += b ? "true" : "false";
  }
  void null() {
    beforeValue();
    out_ += "null";
  }
  // Members with one string or number value, the most common shape.
  void member(std::string_view n, std::string_view s) {
    name(n);
    string(s);
  }
  void member(std::string_view n, std::int64_t v) {
    name(n);
    number(v);
  }
  // An object {"text": s}, SARIF's message shape.
  void textObject(std::string_view n, std::string_view s) {
    name(n);
    open('{');
    member("text", s);
    close('}');
  }
  // Returns the document with a line break at its end.
  std::string done() { return out_ + "\n"; }

 private:
  void beforeValue() {
    if (afterName_) {
      afterName_ = false;
      return;
    }
    if (empty_.empty()) return;
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
    newLine();
  }
  void newLine() {
    out_ += '\n';
    out_.append(2 * empty_.size(), ' ');
  }

  std::string out_;
  // One entry per open container: whether it has no element yet.
  std::vector<bool> empty_;
  bool afterName_ = false;
};

// The summary object of JSON and SARIF: the summary line and its counts.
void writeSummary(JsonOut& json, const Outcome& outcome) {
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

void writeRules(JsonOut& json) {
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

void writeResult(JsonOut& json, const Finding& f) {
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
  // Line 0 means the line is not known; SARIF lines count from 1.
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

// Writes `report` whole and flushes; failures to write are ignored, since
// there is no other place to report them.
void writeWhole(std::ostream& stream, const std::string& report) {
  stream.write(report.data(), static_cast<std::streamsize>(report.size()));
  stream.flush();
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
  const std::string n = std::to_string(outcome.findings.size());
  if (outcome.status == 1 &&
      outcome.findings.front().kind == FindingKind::kRetiredWord) {
    return "words: " + n +
           " use(s) of a word the glossary retired (kelda/hq ADR 0244) "
           "\u2014 say it in the glossary's word";
  }
  if (outcome.status == 1) {
    return "words: " + n +
           " daemon's line(s) in what a module shows \u2014 the operator "
           "types one command, qir (kelda/hq ADR 0272)";
  }
  return "words: " + std::to_string(outcome.words) + " retired words and " +
         std::to_string(outcome.lines.value_or(0)) +
         " daemons' lines, none in the " + std::to_string(outcome.strings) +
         " strings of " + std::to_string(outcome.files) + " files";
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
  JsonOut json;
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

std::string sarifReport(const Outcome& outcome, std::string_view version) {
  JsonOut json;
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
  json.member("version", version);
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
    all += "::error file=" + escapeGithubProperty(f.file);
    if (f.line > 0) all += ",line=" + std::to_string(f.line);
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
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
        (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' ||
        c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

void writeReport(Format format, const Outcome& outcome, std::ostream& out,
                 std::ostream& err, std::string_view version) {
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
      writeWhole(out, sarifReport(outcome, version));
      return;
    case Format::kGithub:
      writeWhole(out, githubReport(outcome));
      return;
  }
}

void writeText(const Outcome& outcome, std::ostream& out, std::ostream& err) {
  writeReport(Format::kText, outcome, out, err, "");
}

}  // namespace words
