// Unit tests of the words command's report forms: each form over the example
// catalogue against its stored report, the JSON and SARIF reports read back
// with the JSON reader, the escapes of GitHub lines and SARIF URIs over
// awkward file names, faults in every form, and the command line.
#include "report/report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "command.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "testing/fixtures.h"
#include "testing/json_tree.h"

namespace words {
namespace {

const std::string kExamples = WORDS_EXAMPLES_DIR;
const std::string kCatalogue = kExamples + "/catalogue";
// The version that the stored SARIF report names.
constexpr std::string_view kStoredVersion = "0.1.0";

RunOutput runWords(const std::vector<std::string>& args,
                   std::string_view version = kStoredVersion) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  RunOutput got;
  got.status = runCommand(views, out, err, version);
  got.out = out.str();
  got.err = err.str();
  return got;
}

std::string stored(std::string_view name) {
  auto [content, err] = readFile(joinPath({kExamples, "reports", name}));
  EXPECT_FALSE(err) << err.message();
  return content;
}

// Returns the member `name` of object `v`, or null when there is none.
const JsonValue* member(const JsonValue& v, std::string_view name) {
  for (const JsonMember& m : v.members) {
    if (m.name == name) return &m.value;
  }
  return nullptr;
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
    const RunOutput got = runWords(row.args);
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
  auto [doc, err] = decodeJson(runWords({"--format=json", kCatalogue}).out);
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
  auto [log, err] = decodeJson(runWords({"--format=sarif", kCatalogue}).out);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(follow(log, {"version"}).string, "2.1.0");
  ASSERT_EQ(follow(log, {"runs"}).elements.size(), 1u);
  const JsonValue& run = follow(log, {"runs", "0"});
  EXPECT_EQ(follow(run, {"tool", "driver", "name"}).string, "words");
  EXPECT_EQ(follow(run, {"tool", "driver", "version"}).string, kStoredVersion);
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
    return runWords({"--format=" + std::string(format), dir()});
  }
};

TEST_F(ReportCatalogueTest, GithubLinesEscapeMessagesAndProperties) {
  write("modules/m/50%,a:b\r\nc.ts", "\n'a flavor, 100%'\n");
  write("modules/m/module.json", R"({"description": "fl\u0061vor"})");
  const RunOutput got = runHere("github");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out,
            "::error file=modules/m/50%25%2Ca%3Ab%0D%0Ac.ts,line=2::modules/m/"
            "50%25,a:b%0D%0Ac.ts:2: \"flavor\" is retired \u2014 in \"a "
            "flavor, 100%25\"\n"
            "::error file=modules/m/module.json::modules/m/module.json:0: "
            "\"flavor\" is retired \u2014 in \"flavor\"\n"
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
       "words: open ROOT/retired-words: no such file or directory\n"},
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
    std::string want = row.err;
    if (const std::size_t root = want.find("ROOT"); root != std::string::npos) {
      want.replace(root, 4, dir());
    }
    for (std::string_view format : kFormatNames) {
      SCOPED_TRACE(row.name + ", " + std::string(format));
      const RunOutput got = runHere(format);
      EXPECT_EQ(got.status, 2);
      EXPECT_EQ(got.out, "");
      EXPECT_EQ(got.err, want);
    }
  }
}

TEST(ReportTest, TheCommandLineChoosesTheFormatOrSaysWhatIsWrong) {
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string out;      // "" for any output
    std::string errHead;  // the first line on standard error
  };
  const std::vector<Row> rows = {
      {{"--version"}, 0, "words 9.8.7\n", ""},
      {{"--format=xml", kCatalogue}, 2, "", "words: unknown format xml"},
      {{"--format="}, 2, "", "words: unknown format "},
      {{"--format"}, 2, "", "words: --format needs a format"},
      {{"--formats=json"}, 2, "", "words: unexpected argument --formats=json"},
      {{"-x"}, 2, "", "words: unexpected argument -x"},
      {{kCatalogue, kCatalogue},
       2,
       "",
       "words: unexpected argument " + kCatalogue},
      {{"--", "-x"},
       2,
       "",
       "words: open -x/retired-words: no such file or directory"},
      // The files the check reads, in the order it reads them; the test
      // directory is skipped.
      {{"--list-files", kCatalogue},
       0,
       "modules/beacon/beacon.js\n"
       "modules/beacon/module.json\n"
       "modules/relay/module.json\n"
       "modules/relay/ui/panel.ts\n",
       ""},
      {{kCatalogue, "--list-files"},
       0,
       "modules/beacon/beacon.js\n"
       "modules/beacon/module.json\n"
       "modules/relay/module.json\n"
       "modules/relay/ui/panel.ts\n",
       ""},
      {{"--list-files", kCatalogue + "/nowhere"},
       2,
       "",
       "words: lstat " + kCatalogue +
           "/nowhere/modules: no such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    const RunOutput got = runWords(row.args, "9.8.7");
    EXPECT_EQ(got.status, row.status);
    EXPECT_EQ(got.out, row.out);
    EXPECT_EQ(got.err.substr(0, got.err.find('\n')), row.errHead);
  }
  // The help names every format and every status.
  const RunOutput help = runWords({"--help"});
  EXPECT_EQ(help.status, 0);
  for (std::string_view format : kFormatNames) {
    EXPECT_NE(help.out.find("  " + std::string(format) + " "),
              std::string::npos)
        << format;
  }
  for (std::string_view status : {"  0  clean", "  1  findings", "  2  a"}) {
    EXPECT_NE(help.out.find(status), std::string::npos) << status;
  }
}

}  // namespace
}  // namespace words
