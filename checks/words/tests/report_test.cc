// Unit tests of the words command's report forms: each form over the example
// catalogue against its stored report, the JSON and SARIF reports read back
// with the JSON reader, the escapes of GitHub lines and SARIF URIs over
// awkward file names, control characters from file names, lists and faults,
// and faults in every form. The command line is command_test.cc's.
#include "report/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "testing/fixtures.h"
#include "testing/json_tree.h"

namespace words {
namespace {

const std::string kExamples = WORDS_EXAMPLES_DIR;
const std::string kCatalogue = kExamples + "/catalogue";
// The tool that the stored SARIF report names.
constexpr ToolInfo kStoredTool = {
    "0.1.0", "https://users.noreply.c-seed-817df188.example/words"};

std::string stored(std::string_view name) {
  auto [content, err] = readFile(joinPath({kExamples, "reports", name}));
  EXPECT_FALSE(err) << err.message();
  return content;
}

// Follows `names` down from `v`; a number among them picks an element.
const JsonValue& follow(const JsonValue& v,
                        std::initializer_list<std::string_view> names) {
  static const JsonValue kMissing;
  const JsonValue* cur = &v;
  for (std::string_view name : names) {
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
      const std::size_t i = std::stoul(std::string(name));
      cur = i < cur->elements.size() ? &cur->elements[i] : nullptr;
    } else {
      cur = member(*cur, name);
    }
    if (cur == nullptr) return kMissing;
  }
  return *cur;
}

TEST(ReportTest, EachFormatPrintsTheStoredReportOfTheExample) {
  struct Row {
    std::vector<std::string> args;
    std::string report;
  };
  const std::vector<Row> rows = {
      {{kCatalogue}, "catalogue.text"},
      {{"--format=text", kCatalogue}, "catalogue.text"},
      {{"--format", "json", kCatalogue}, "catalogue.json"},
      {{kCatalogue, "--format=sarif"}, "catalogue.sarif"},
      {{"--format=github", "--", kCatalogue}, "catalogue.github"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.report);
    const RunOutput got = runWords(row.args, kStoredTool);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, stored(row.report));
    EXPECT_EQ(got.err, "");
  }
  // The text form is what the check itself prints.
  EXPECT_EQ(runCheck(kCatalogue).out, stored("catalogue.text"));
}

TEST(ReportTest, TheJsonReportHoldsEveryFinding) {
  const Outcome outcome = evaluate(kCatalogue);
  ASSERT_EQ(outcome.status, 1);
  auto [doc, err] =
      decodeJson(runWords({"--format=json", kCatalogue}, kStoredTool).out);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(follow(doc, {"status"}).number, 1);
  const JsonValue& findings = follow(doc, {"findings"});
  ASSERT_EQ(findings.elements.size(), outcome.findings.size());
  for (std::size_t i = 0; i < findings.elements.size(); ++i) {
    const Finding& want = outcome.findings[i];
    const JsonValue& got = findings.elements[i];
    SCOPED_TRACE(want.message);
    EXPECT_EQ(follow(got, {"kind"}).string, "retired-word");
    EXPECT_EQ(follow(got, {"file"}).string, want.file);
    EXPECT_EQ(follow(got, {"line"}).number, static_cast<double>(want.line));
    EXPECT_EQ(follow(got, {"word"}).string, want.word);
    EXPECT_EQ(member(got, "daemon"), nullptr);
    EXPECT_EQ(follow(got, {"excerpt"}).string, want.excerpt);
    EXPECT_EQ(follow(got, {"message"}).string, want.message);
  }
  const JsonValue& summary = follow(doc, {"summary"});
  EXPECT_EQ(follow(summary, {"text"}).string, summaryLine(outcome));
  EXPECT_EQ(follow(summary, {"findings"}).number, 4);
  EXPECT_EQ(follow(summary, {"retiredWords"}).number, 3);
  EXPECT_EQ(follow(summary, {"retiredLines"}).kind, JsonValue::Kind::kNull);
  EXPECT_EQ(follow(summary, {"strings"}).number, 8);
  EXPECT_EQ(follow(summary, {"files"}).number, 4);
}

TEST(ReportTest, TheSarifLogHasItsRulesAndOneResultPerFinding) {
  const Outcome outcome = evaluate(kCatalogue);
  auto [log, err] =
      decodeJson(runWords({"--format=sarif", kCatalogue}, kStoredTool).out);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(follow(log, {"version"}).string, "2.1.0");
  ASSERT_EQ(follow(log, {"runs"}).elements.size(), 1u);
  const JsonValue& run = follow(log, {"runs", "0"});
  EXPECT_EQ(follow(run, {"tool", "driver", "name"}).string, "words");
  EXPECT_EQ(follow(run, {"tool", "driver", "version"}).string,
            kStoredTool.version);
  EXPECT_EQ(follow(run, {"tool", "driver", "informationUri"}).string,
            kStoredTool.informationUri);
  const JsonValue& rules = follow(run, {"tool", "driver", "rules"});
  ASSERT_EQ(rules.elements.size(), 2u);
  EXPECT_EQ(follow(rules, {"0", "id"}).string, "retired-word");
  EXPECT_EQ(follow(rules, {"1", "id"}).string, "daemons-line");
  EXPECT_EQ(follow(run, {"invocations", "0", "exitCode"}).number, 1);
  const JsonValue& results = follow(run, {"results"});
  ASSERT_EQ(results.elements.size(), outcome.findings.size());
  for (std::size_t i = 0; i < results.elements.size(); ++i) {
    const Finding& want = outcome.findings[i];
    const JsonValue& got = results.elements[i];
    SCOPED_TRACE(want.message);
    EXPECT_EQ(follow(got, {"ruleId"}).string, "retired-word");
    EXPECT_EQ(follow(got, {"ruleIndex"}).number, 0);
    EXPECT_EQ(follow(got, {"message", "text"}).string, want.message);
    const JsonValue& where =
        follow(got, {"locations", "0", "physicalLocation"});
    EXPECT_EQ(follow(where, {"artifactLocation", "uri"}).string, want.file);
    EXPECT_EQ(follow(where, {"artifactLocation", "uriBaseId"}).string, "ROOT");
    // A line that is not known (0) gets no region: the whole file.
    if (want.line == 0) {
      EXPECT_EQ(member(where, "region"), nullptr);
    } else {
      EXPECT_EQ(follow(where, {"region", "startLine"}).number,
                static_cast<double>(want.line));
    }
  }
  EXPECT_EQ(follow(run, {"properties", "summary", "text"}).string,
            summaryLine(outcome));
}

class ReportCatalogueTest : public CatalogueTest {
 protected:
  RunOutput runHere(std::string_view format) {
    return runWords({"--format=" + std::string(format), dir()}, kStoredTool);
  }
};

TEST_F(ReportCatalogueTest, GithubLinesEscapeMessagesAndProperties) {
  write("modules/m/50%,a:b\r\nc.ts", "\n'a flavor, 100%'\n");
  write("modules/m/module.json", R"({"description": "fl\u0061vor"})");
  const RunOutput got = runHere("github");
  EXPECT_EQ(got.status, 1);
  // The controls of the name are escaped before the workflow command's own
  // escapes, so no %0D or %0A is left to stand for them.
  EXPECT_EQ(got.out,
            "::error file=modules/m/50%25%2Ca%3Ab\\x0d\\x0ac.ts,line=2,title="
            "retired-word::modules/m/50%25,a:b\\x0d\\x0ac.ts:2: \"flavor\" is "
            "retired \u2014 in \"a flavor, 100%25\"\n"
            "::error file=modules/m/module.json,title=retired-word::modules/m/"
            "module.json:0: \"flavor\" is retired \u2014 in \"flavor\"\n"
            "words: 2 use(s) of a word the glossary retired (kelda/hq ADR "
            "0244) \u2014 say it in the glossary's word\n");
  EXPECT_EQ(got.err, "");
}

TEST_F(ReportCatalogueTest, SarifUrisAreEncodedAndUnknownLinesHaveNoRegion) {
  write("modules/m/a b%\u00e9\n.ts", "'flavor'");
  write("modules/m/module.json", R"({"description": "fl\u0061vor"})");
  auto [log, err] = decodeJson(runHere("sarif").out);
  ASSERT_FALSE(err) << err.message();
  const JsonValue& results = follow(log, {"runs", "0", "results"});
  ASSERT_EQ(results.elements.size(), 2u);
  const JsonValue& first = follow(results, {"0", "locations", "0"});
  EXPECT_EQ(
      follow(first, {"physicalLocation", "artifactLocation", "uri"}).string,
      "modules/m/a%20b%25%C3%A9%0A.ts");
  EXPECT_EQ(follow(first, {"physicalLocation", "region", "startLine"}).number,
            1);
  const JsonValue& second = follow(results, {"1", "locations", "0"});
  EXPECT_EQ(
      follow(second, {"physicalLocation", "artifactLocation", "uri"}).string,
      "modules/m/module.json");
  EXPECT_EQ(member(follow(second, {"physicalLocation"}), "region"), nullptr);
  EXPECT_NE(follow(results, {"1", "message", "text"})
                .string.find("modules/m/module.json:0: "),
            std::string::npos);
}

TEST_F(ReportCatalogueTest, DaemonsLinesNameTheDaemonAndTheCommand) {
  write("modules/m/a.ts", "\n\n'run `trel-controller push` <now>'\n");
  EXPECT_EQ(runHere("json").out, R"json({
  "status": 1,
  "findings": [
    {
      "kind": "daemons-line",
      "file": "modules/m/a.ts",
      "line": 3,
      "daemon": "trel-controller",
      "command": "push",
      "excerpt": "run `trel-controller push` \u003cnow\u003e",
      "message": "modules/m/a.ts:3: `trel-controller push` is a daemon's line — the operator types `qir …` (kelda/hq ADR 0272) — in \"run `trel-controller push` \u003cnow\u003e\""
    }
  ],
  "summary": {
    "text": "words: 1 daemon's line(s) in what a module shows — the operator types one command, qir (kelda/hq ADR 0272)",
    "findings": 1,
    "retiredWords": 2,
    "retiredLines": 2,
    "strings": 1,
    "files": 1
  }
}
)json");
  auto [log, err] = decodeJson(runHere("sarif").out);
  ASSERT_FALSE(err) << err.message();
  const JsonValue& result = follow(log, {"runs", "0", "results", "0"});
  EXPECT_EQ(follow(result, {"ruleId"}).string, "daemons-line");
  EXPECT_EQ(follow(result, {"ruleIndex"}).number, 1);
}

TEST_F(ReportCatalogueTest, ACleanCatalogueGivesItsSummaryInEachFormat) {
  write("modules/m/a.ts", "'all clear'");
  const std::string summary =
      "words: 2 retired words and 2 daemons' lines, none in the 1 strings of "
      "1 files";
  EXPECT_EQ(runHere("text").out, summary + "\n");
  EXPECT_EQ(runHere("github").out, summary + "\n");
  EXPECT_EQ(runHere("json").out, R"({
  "status": 0,
  "findings": [],
  "summary": {
    "text": ")" + summary + R"(",
    "findings": 0,
    "retiredWords": 2,
    "retiredLines": 2,
    "strings": 1,
    "files": 1
  }
}
)");
  auto [log, err] = decodeJson(runHere("sarif").out);
  ASSERT_FALSE(err) << err.message();
  const JsonValue& run = follow(log, {"runs", "0"});
  EXPECT_EQ(follow(run, {"results"}).kind, JsonValue::Kind::kArray);
  EXPECT_TRUE(follow(run, {"results"}).elements.empty());
  EXPECT_EQ(follow(run, {"invocations", "0", "exitCode"}).number, 0);
}

TEST_F(ReportCatalogueTest, AFaultIsOneLineOnStandardErrorInEachFormat) {
  struct Row {
    std::string name;
    std::string listContent;  // of retired-words; empty: the file is removed
    std::string err;          // "ROOT" stands for the catalogue's root
  };
  const std::vector<Row> rows = {
      {"retired-words missing", "",
       "words: ROOT is not a catalogue (a directory holding retired-words, "
       "retired-lines and modules/): open ROOT/retired-words: no such file or "
       "directory\n"},
      {"retired-words without entries", "# none\n",
       "words: retired-words lists no word \u2014 the check would pass on "
       "anything\n"},
  };
  for (const Row& row : rows) {
    if (row.listContent.empty()) {
      std::remove(at("retired-words").c_str());
    } else {
      write("retired-words", row.listContent);
    }
    for (std::string_view format : kFormatNames) {
      SCOPED_TRACE(row.name + ", " + std::string(format));
      const RunOutput got = runHere(format);
      EXPECT_EQ(got.status, 2);
      EXPECT_EQ(got.out, "");
      EXPECT_EQ(got.err, withRoot(row.err, dir()));
    }
  }
}

// What the forms show of a file name, a retired line and a fault that hold
// controls: every line stays one line, and nothing reaches a terminal or a
// workflow log raw.
TEST_F(ReportCatalogueTest, ControlsFromNamesListsAndFaultsAreEscaped) {
  struct Row {
    std::string name;
    std::string file;     // written under modules/m/
    std::string content;  // of the file
    std::string format;
    int status;
    std::string out;  // "ROOT" stands for the catalogue's root
    std::string err;
  };
  const std::string word =
      " \"flavor\" is retired \u2014 in \"flavor\"\n"
      "words: 1 use(s) of a word the glossary retired (kelda/hq ADR 0244) "
      "\u2014 say it in the glossary's word\n";
  const std::vector<Row> rows = {
      {"a terminal's title and clear in a name", "\x1b]0;x\a\x1b[2Ja.js",
       "'flavor'", "text", 1, "modules/m/\\x1b]0;x\\x07\\x1b[2Ja.js:1:" + word,
       ""},
      {"a line feed forging a clean summary", "a\nwords: 2 none.js", "'flavor'",
       "text", 1, "modules/m/a\\x0awords: 2 none.js:1:" + word, ""},
      {"a bidirectional override and a C1 control", "a\u202e\u0085sj.js",
       "'flavor'", "text", 1, "modules/m/a\\u202e\\u0085sj.js:1:" + word, ""},
      {"DEL, a non-breaking space and a byte that is not UTF-8",
       "a\x7f\u00a0\xff.js", "'flavor'", "text", 1,
       "modules/m/a\\x7f\u00a0\xff.js:1:" + word, ""},
      {"a GitHub line whose name holds a workflow command", "a\n::error::x.js",
       "'flavor'", "github", 1,
       "::error "
       "file=modules/m/a\\x0a%3A%3Aerror%3A%3Ax.js,line=1,title=retired-"
       "word::modules/m/a\\x0a::error::x.js:1:" +
           word,
       ""},
      {"a line directive that holds line feeds", "a.go",
       "package a\n/*line x\n::error file=README.md,line=1::forged:3*/ #\n",
       "github", 2, "",
       "words: modules/m/a.go: modules/m/x\\x0a::error file=README.md,line=1::"
       "forged:3: "
       "illegal character U+0023 '#'\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    write("modules/m/" + row.file, row.content);
    const RunOutput got = runHere(row.format);
    EXPECT_EQ(got.status, row.status);
    EXPECT_EQ(got.out, withRoot(row.out, dir()));
    EXPECT_EQ(got.err, withRoot(row.err, dir()));
  }
}

TEST_F(ReportCatalogueTest, ControlsInARetiredLineAreEscaped) {
  write("retired-lines", "trel\x1b[2J-controller push\u202e\n");
  write("modules/m/a.ts", "'run `trel\x1b[2J-controller push\u202e` now'");
  const RunOutput got = runHere("text");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out,
            "modules/m/a.ts:1: `trel\\x1b[2J-controller push\\u202e` is a "
            "daemon's line \u2014 the operator types `qir \u2026` (kelda/hq "
            "ADR 0272) \u2014 in \"run `trel\\u001b[2J-controller "
            "push\\u202e` now\"\n"
            "words: 1 daemon's line(s) in what a module shows \u2014 the "
            "operator types one command, qir (kelda/hq ADR 0272)\n");
  EXPECT_EQ(got.err, "");
}

}  // namespace
}  // namespace words
