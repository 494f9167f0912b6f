// Unit tests of the words command's report forms: each form over the example
// catalogue against its stored report, the JSON and SARIF reports read back
// with the JSON reader, the escapes of GitHub lines and SARIF URIs over
// awkward file names, control characters from file names, lists and faults,
// and faults in every form. The command line is command_test.cc's.
#include "report/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "check/check.h"
#include "messages/finding_lines.h"
#include "platform/fnv.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "testing/fixtures.h"
#include "testing/json_tree.h"

namespace words {
namespace {

// Must stay above kCatalogue, which is built from it: variables at namespace scope in one file are
// initialized in the order of their definitions.
const std::string kExamples = WORDS_EXAMPLES_DIR;
const std::string kCatalogue = kExamples + "/catalogue";
// The tool that the stored SARIF report names.
constexpr ToolInfo kStoredTool = {
    "0.1.0", "https://users.noreply.c-seed-817df188.example/words"};

// Reads one stored report from examples/reports. A failed read is recorded without ending the
// test, since a function that returns a value cannot use ASSERT; the comparison in the caller then
// fails too.
std::string stored(std::string_view name) {
  auto [content, err] = readFile(joinPath({kExamples, "reports", name}));
  EXPECT_FALSE(err) << err.message();
  return content;
}

// Follows `names` down from `v`; a number among them picks an element.
const JsonValue& follow(const JsonValue& v,
                        std::initializer_list<std::string_view> names) {
  // Returned by reference when the path leads nowhere, so it must outlive the call. Callers can
  // then read .number or .string without testing for null, and a missing member shows up as a
  // default value that differs from the one wanted.
  static const JsonValue kMissing;
  const JsonValue* cur = &v;
  for (std::string_view name : names) {
    // The first character alone decides: {"reports", "0", "root"} takes a member, then element 0,
    // then a member. A member whose name starts with a digit cannot be reached this way.
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
      const std::size_t i = std::stoul(std::string(name));
      // An index past the end gives null, like an unknown member, so both end in kMissing below.
      cur = i < cur->elements.size() ? &cur->elements[i] : nullptr;
    } else {
      cur = member(*cur, name);
    }
    // Tested after each step, because the next one dereferences `cur`.
    if (cur == nullptr) return kMissing;
  }
  return *cur;
}

// Runs the command in `dir` and comes back; the stored reports name their
// root as given, relative to examples/.
RunOutput runWordsIn(const std::string& dir,
                     const std::vector<std::string>& args) {
  // The working directory belongs to the whole process, so it is put back before returning; later
  // tests would otherwise resolve relative paths from `dir`.
  const std::string back = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
  RunOutput got = runWords(args, kStoredTool);
  std::filesystem::current_path(back);
  return got;
}

TEST(ReportTest, EachFormatPrintsTheStoredReportOfTheExample) {
  struct Row {
    std::vector<std::string> args;
    std::string report;
  };
  // Between them the rows cover text as the default form, an option's value after "=" or as the
  // next argument, an option after the root, and "--" before the root.
  const std::vector<Row> rows = {
      {{"catalogue"}, "catalogue.text"},
      {{"--format=text", "catalogue"}, "catalogue.text"},
      {{"--format", "json", "catalogue"}, "catalogue.json"},
      {{"catalogue", "--format=sarif"}, "catalogue.sarif"},
      {{"--format=github", "--", "catalogue"}, "catalogue.github"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.report);
    // The root is passed as plain "catalogue", so the command has to run in examples/ to find it
    // and to print the names that the stored reports hold.
    const RunOutput got = runWordsIn(kExamples, row.args);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, stored(row.report));
    EXPECT_EQ(got.err, "");
  }
  // The text form is what the check itself prints, but for the files: the
  // check names them relative to the catalogue, the command from where it
  // ran ("catalogue/modules/...").
  std::string relative = stored("catalogue.text");
  // `at` stands at the start of a line on each pass. Erasing the 10 bytes of "catalogue/" leaves
  // it there, and the search for the next line feed then runs over the shortened text. The summary
  // line begins with "words:" and is kept whole.
  for (std::size_t at = 0; at < relative.size();
       at = relative.find('\n', at) + 1) {
    if (relative.compare(at, 10, "catalogue/") == 0) relative.erase(at, 10);
    // Needed before the loop's step: with no line feed left, find gives npos, and npos + 1 wraps
    // round to 0, which would start the loop again from the top.
    if (relative.find('\n', at) == std::string::npos) break;
  }
  EXPECT_EQ(runCheck(kCatalogue).out, relative);
}

// The finding line of `f` as the command prints it for `root`: its file
// joined with the root. REQUIRES: the file has no control to escape.
std::string namedFromHere(const std::string& root, const Finding& f) {
  // findingLine begins with the file name, so cutting f.file.size() bytes leaves ":3: ..." to go
  // behind the joined path. An escaped control would make the printed name longer than f.file, and
  // the cut would fall inside it; hence the requirement.
  return joinPath({root, f.file}) + findingLine(f).substr(f.file.size());
}

// The wanted values come from evaluate, which runs the check without the command, so the test
// shows that the JSON form neither drops nor alters what the check found.
TEST(ReportTest, TheJsonReportHoldsEveryFinding) {
  const Outcome outcome = evaluate(kCatalogue);
  ASSERT_EQ(outcome.status, 1);
  auto [doc, err] =
      decodeJson(runWords({"--format=json", kCatalogue}, kStoredTool).out);
  ASSERT_FALSE(err) << err.message();
  EXPECT_EQ(follow(doc, {"version"}).number, 1);
  EXPECT_EQ(follow(doc, {"status"}).number, 1);
  ASSERT_EQ(follow(doc, {"reports"}).elements.size(), 1u);
  EXPECT_EQ(follow(doc, {"reports", "0", "root"}).string, kCatalogue);
  EXPECT_EQ(follow(doc, {"reports", "0", "status"}).number, 1);
  const JsonValue& findings = follow(doc, {"reports", "0", "findings"});
  // The sizes must agree before the loop indexes both lists with the same i; it also relies on the
  // report keeping the order of outcome.findings.
  ASSERT_EQ(findings.elements.size(), outcome.findings.size());
  for (std::size_t i = 0; i < findings.elements.size(); ++i) {
    const Finding& want = outcome.findings[i];
    const JsonValue& got = findings.elements[i];
    SCOPED_TRACE(findingLine(want));
    EXPECT_EQ(follow(got, {"kind"}).string, "retired-word");
    EXPECT_EQ(follow(got, {"file"}).string, want.file);
    // The JSON reader holds numbers as doubles, so the finding's integers are converted before
    // they are compared.
    EXPECT_EQ(follow(got, {"line"}).number, static_cast<double>(want.line));
    EXPECT_EQ(follow(got, {"word"}).string, want.word);
    // member is called directly because it gives null for an absent name. follow would give a
    // default value, and absent could not be told from empty.
    EXPECT_EQ(member(got, "daemon"), nullptr);
    EXPECT_EQ(follow(got, {"excerpt"}).string, want.excerpt);
    // "file" is relative to the root, while the message carries the root as it was given on the
    // command line.
    EXPECT_EQ(follow(got, {"message"}).string, namedFromHere(kCatalogue, want));
  }
  const JsonValue& summary = follow(doc, {"reports", "0", "summary"});
  EXPECT_EQ(follow(summary, {"text"}).string, summaryLine(outcome));
  // These counts belong to the files of the example catalogue: adding a finding, a string, a file
  // or a list entry there means changing them here, and the stored reports as well.
  EXPECT_EQ(follow(summary, {"findings"}).number, 4);
  EXPECT_EQ(follow(summary, {"retiredWords"}).number, 3);
  // retired-lines was not read: no entry of it counted.
  EXPECT_EQ(follow(summary, {"retiredLines"}).number, 0);
  EXPECT_EQ(follow(summary, {"strings"}).number, 8);
  EXPECT_EQ(follow(summary, {"files"}).number, 4);
}

// As with the JSON form, the log is compared with what evaluate finds in the same catalogue,
// result by result and in the same order.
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
  // Both rules are listed although this catalogue breaks just the first. A result's ruleIndex is a
  // position in this array, so the order matters: 0 is retired-word and 1 is daemons-line.
  ASSERT_EQ(rules.elements.size(), 2u);
  EXPECT_EQ(follow(rules, {"0", "id"}).string, "retired-word");
  EXPECT_EQ(follow(rules, {"1", "id"}).string, "daemons-line");
  EXPECT_EQ(follow(run, {"invocations", "0", "exitCode"}).number, 1);
  const JsonValue& results = follow(run, {"results"});
  ASSERT_EQ(results.elements.size(), outcome.findings.size());
  for (std::size_t i = 0; i < results.elements.size(); ++i) {
    const Finding& want = outcome.findings[i];
    const JsonValue& got = results.elements[i];
    SCOPED_TRACE(findingLine(want));
    EXPECT_EQ(follow(got, {"ruleId"}).string, "retired-word");
    EXPECT_EQ(follow(got, {"ruleIndex"}).number, 0);
    EXPECT_EQ(follow(got, {"message", "text"}).string,
              namedFromHere(kCatalogue, want));
    const JsonValue& where =
        follow(got, {"locations", "0", "physicalLocation"});
    // The URI is relative and names its base by the id ROOT, which originalUriBaseIds defines,
    // while the message text above names the file with the root in front.
    EXPECT_EQ(follow(where, {"artifactLocation", "uri"}).string, want.file);
    EXPECT_EQ(follow(where, {"artifactLocation", "uriBaseId"}).string, "ROOT");
    // The fingerprint is a 64-bit number, which a JSON number read as a double could not hold
    // exactly, so it is compared as hexadecimal text.
    EXPECT_EQ(follow(got, {"partialFingerprints", "wordsFinding/v1"}).string,
              hex64(want.fingerprint));
    // Every finding of a check knows where it stands, a description of
    // module.json whose line is 0 included.
    ASSERT_GT(want.startLine, 0);
    EXPECT_EQ(follow(where, {"region", "startLine"}).number,
              static_cast<double>(want.startLine));
    EXPECT_EQ(follow(where, {"region", "startColumn"}).number,
              static_cast<double>(want.startColumn));
    EXPECT_EQ(follow(where, {"region", "endLine"}).number,
              static_cast<double>(want.endLine));
    EXPECT_EQ(follow(where, {"region", "endColumn"}).number,
              static_cast<double>(want.endColumn));
  }
  EXPECT_EQ(follow(run, {"properties", "summary", "text"}).string,
            summaryLine(outcome));
}

class ReportCatalogueTest : public CatalogueTest {
 protected:
  // Runs the command in one form over the fixture's own directory. That directory is the root in
  // the output, so the tests put dir() into what they want, directly or through withRoot.
  RunOutput runHere(std::string_view format) {
    return runWords({"--format=" + std::string(format), dir()}, kStoredTool);
  }
};

TEST_F(ReportCatalogueTest, GithubLinesEscapeMessagesAndProperties) {
  // The name holds the characters that a workflow command treats specially. In the file property
  // %, the comma and the colon become %25, %2C and %3A, since the last two would end a property;
  // in the message just the % is escaped. The region counts from 1 and its end is exclusive: in 'a
  // flavor, 100%' the quote is column 1, the word starts at 4 and its 6 letters end before 10.
  write("modules/m/50%,a:b\r\nc.ts", "\n'a flavor, 100%'\n");
  write("modules/m/module.json", R"({"description": "fl\u0061vor"})");
  const RunOutput got = runHere("github");
  EXPECT_EQ(got.status, 1);
  // The controls of the name are escaped before the workflow command's own
  // escapes, so no %0D or %0A is left to stand for them.
  EXPECT_EQ(
      got.out,
      withRoot(
          "::error "
          "file=ROOT/modules/m/50%25%2Ca%3Ab\\x0d\\x0ac.ts,line=2,col=4,"
          "endLine=2,endColumn=10,title="
          "retired-word::ROOT/modules/m/50%25,a:b\\x0d\\x0ac.ts:2: \"flavor\" "
          "is "
          "retired \u2014 in \"a flavor, 100%25\"\n"
          "::error file=ROOT/modules/m/module.json,line=1,col=18,endLine=1,"
          "endColumn=29,title=retired-word::ROOT/modules/m/"
          "module.json:0: \"flavor\" is retired \u2014 in \"flavor\"\n"
          "words: 2 use(s) of a word the glossary retired (kelda/hq ADR "
          "0244) \u2014 say it in the glossary's word\n",
          dir()));
  EXPECT_EQ(got.err, "");
}

// A report is written a piece of some kilobytes at a time: one of many
// pieces loses and repeats nothing at their seams, in any form.
TEST_F(ReportCatalogueTest, AReportOfManyPiecesHoldsEveryFindingOnce) {
  constexpr int kFindings = 3000;  // some hundred kilobytes in every form
  std::string source;
  for (int i = 0; i < kFindings; ++i) {
    source += "'flavor " + std::to_string(i) + "'\n";
  }
  write("modules/m/a.js", source);
  // The finding of number i stands on line i + 1, because the source has one string a line and
  // lines count from 1.
  const auto lineOf = [](int i) {
    return "modules/m/a.js:" + std::to_string(i + 1) +
           ": \"flavor\" is retired \u2014 in \"flavor " + std::to_string(i) +
           "\"";
  };
  // The finding lines in the order of their bytes, as every form has them.
  std::vector<std::string> want;
  for (int i = 0; i < kFindings; ++i) want.push_back(lineOf(i));
  std::sort(want.begin(), want.end());
  const std::string summary =
      "words: 3000 use(s) of a word the glossary retired (kelda/hq ADR 0244) "
      "\u2014 say it in the glossary's word\n";
  std::string text, github;
  const std::string root = dir() + "/";
  for (const std::string& line : want) {
    text += root + line + "\n";
    // "modules/m/a.js:" is 15 bytes long, so the line number starts at offset 15 and runs to the
    // next colon; for "modules/m/a.js:1000: ..." the colon is at 19 and the number has 4 digits.
    const std::size_t colon = line.find(':', 15);
    github += "::error file=" + root +
              "modules/m/a.js,line=" + line.substr(15, colon - 15) +
              ",col=2,endLine=" + line.substr(15, colon - 15) +
              ",endColumn=8,title=retired-word::" + root + line + "\n";
  }
  EXPECT_EQ(runHere("text").out, text + summary);
  EXPECT_EQ(runHere("github").out, github + summary);
  auto [doc, err] = decodeJson(runHere("json").out);
  ASSERT_FALSE(err) << err.message();
  const JsonValue& findings = follow(doc, {"reports", "0", "findings"});
  // Equal sizes together with the comparison of each position below rule out a finding that is
  // lost, repeated or out of place.
  ASSERT_EQ(findings.elements.size(), want.size());
  auto [log, logErr] = decodeJson(runHere("sarif").out);
  ASSERT_FALSE(logErr) << logErr.message();
  const JsonValue& results = follow(log, {"runs", "0", "results"});
  ASSERT_EQ(results.elements.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(follow(findings, {std::to_string(i), "message"}).string,
              root + want[i]);
    EXPECT_EQ(follow(results, {std::to_string(i), "message", "text"}).string,
              root + want[i]);
  }
}

TEST_F(ReportCatalogueTest, SarifUrisAreEncodedAndDescriptionsHaveRegions) {
  // The encoding works on the bytes of the name: the space gives %20, the percent sign %25, the
  // two UTF-8 bytes of U+00E9 give %C3%A9, and the line feed %0A. The slashes between directories
  // stay as they are.
  write("modules/m/a b%\u00e9\n.ts", "'flavor'");
  write("modules/m/module.json", R"({"description": "fl\u0061vor"})");
  auto [log, err] = decodeJson(runHere("sarif").out);
  ASSERT_FALSE(err) << err.message();
  const JsonValue& results = follow(log, {"runs", "0", "results"});
  // The results are sorted by their lines, and "a b" comes before "module.json", so the source
  // file is result 0 and the description result 1.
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
  // The escaped description's line is 0 in the finding line, but its
  // region is where the string stands.
  const JsonValue& region = follow(second, {"physicalLocation", "region"});
  EXPECT_EQ(follow(region, {"startLine"}).number, 1);
  EXPECT_EQ(follow(region, {"startColumn"}).number, 18);
  EXPECT_EQ(follow(region, {"endLine"}).number, 1);
  EXPECT_EQ(follow(region, {"endColumn"}).number, 29);
  EXPECT_NE(follow(results, {"1", "message", "text"})
                .string.find("modules/m/module.json:0: "),
            std::string::npos);
}

// The fingerprint below was computed apart from the check, by the recipe
// that the README gives (FNV-1a 64 over the kind, the file, the daemon, the
// command, the found text and the excerpt, each followed by a 0x00 byte).
TEST_F(ReportCatalogueTest, DaemonsLinesNameTheDaemonAndTheCommand) {
  write("modules/m/a.ts", "\n\n'run `trel-controller push` <now>'\n");
  EXPECT_EQ(runHere("json").out, withRoot(R"json({
  "version": 1,
  "reports": [
    {
      "root": "ROOT",
      "status": 1,
      "findings": [
        {
          "kind": "daemons-line",
          "file": "modules/m/a.ts",
          "line": 3,
          "startLine": 3,
          "startColumn": 7,
          "endLine": 3,
          "endColumn": 27,
          "daemon": "trel-controller",
          "command": "push",
          "excerpt": "run `trel-controller push` \u003cnow\u003e",
          "message": "ROOT/modules/m/a.ts:3: `trel-controller push` is a daemon's line — the operator types `qir …` (kelda/hq ADR 0272) — in \"run `trel-controller push` \u003cnow\u003e\"",
          "fingerprint": "9566732fc6611140"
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
  ],
  "status": 1
}
)json",
                                          dir()));
  auto [log, err] = decodeJson(runHere("sarif").out);
  ASSERT_FALSE(err) << err.message();
  const JsonValue& result = follow(log, {"runs", "0", "results", "0"});
  EXPECT_EQ(follow(result, {"ruleId"}).string, "daemons-line");
  // Position 1 in the log's rules array, where the rule daemons-line stands.
  EXPECT_EQ(follow(result, {"ruleIndex"}).number, 1);
}

TEST_F(ReportCatalogueTest, ACleanCatalogueGivesItsSummaryInEachFormat) {
  // A string with neither a retired word nor a retired line. The two words and two lines in the
  // summary come from the lists that the fixture sets up.
  write("modules/m/a.ts", "'all clear'");
  const std::string summary =
      "words: 2 retired words and 2 daemons' lines, none in the 1 strings of "
      "1 files";
  EXPECT_EQ(runHere("text").out, summary + "\n");
  EXPECT_EQ(runHere("github").out, summary + "\n");
  // The summary is spliced into the expected document without escaping, which works because it
  // holds nothing that the JSON form would escape.
  EXPECT_EQ(runHere("json").out, withRoot(R"({
  "version": 1,
  "reports": [
    {
      "root": "ROOT",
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
  ],
  "status": 0
}
)",
                                          dir()));
  auto [log, err] = decodeJson(runHere("sarif").out);
  ASSERT_FALSE(err) << err.message();
  const JsonValue& run = follow(log, {"runs", "0"});
  // Emptiness alone would not do: a missing "results" has no elements either, so the kind is
  // checked to see that the array is there.
  EXPECT_EQ(follow(run, {"results"}).kind, JsonValue::Kind::kArray);
  EXPECT_TRUE(follow(run, {"results"}).elements.empty());
  EXPECT_EQ(follow(run, {"invocations", "0", "exitCode"}).number, 0);
}

TEST_F(ReportCatalogueTest,
       AFaultIsOneLineOnStandardErrorInEachFormatAndInTheDocuments) {
  struct Row {
    std::string name;
    std::string listContent;  // of retired-words; empty: the file is removed
    std::string err;          // "ROOT" stands for the catalogue's root
  };
  // The rows share one catalogue, and each sets the state of retired-words anew: the first removes
  // the file and the second writes it again with a comment but no entry.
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
    const std::string line = withRoot(row.err, dir());
    // The loop runs over the list of names that the report code itself keeps. A new form would be
    // taken for SARIF by the last branch below, so it needs a branch of its own here.
    for (std::string_view format : kFormatNames) {
      SCOPED_TRACE(row.name + ", " + std::string(format));
      const RunOutput got = runHere(format);
      EXPECT_EQ(got.status, 2);
      // The line on standard error is the same in each form, so a caller can rely on it whatever
      // it asked for on standard output.
      EXPECT_EQ(got.err, line);
      if (format == "text" || format == "github") {
        EXPECT_EQ(got.out, "");
        // These two forms have no document to decode: on a fault their standard output is empty.
        continue;
      }
      // The documents say it too, with the root's status.
      auto [doc, err] = decodeJson(got.out);
      ASSERT_FALSE(err) << err.message();
      // The documents hold the fault without the line feed that ends it on standard error.
      const std::string fault = line.substr(0, line.size() - 1);
      if (format == "json") {
        EXPECT_EQ(follow(doc, {"status"}).number, 2);
        EXPECT_EQ(follow(doc, {"reports", "0", "fault"}).string, fault);
        // The member has to be absent, not an empty array, which would read as a check that ran
        // and found nothing. The schema likewise refuses a report that holds both a fault and
        // findings.
        EXPECT_EQ(member(follow(doc, {"reports", "0"}), "findings"), nullptr);
      } else {
        const JsonValue& run = follow(doc, {"runs", "0"});
        const JsonValue& invocation = follow(run, {"invocations", "0"});
        EXPECT_FALSE(follow(invocation, {"executionSuccessful"}).boolean);
        EXPECT_EQ(follow(invocation, {"exitCode"}).number, 2);
        EXPECT_EQ(follow(invocation,
                         {"toolExecutionNotifications", "0", "message", "text"})
                      .string,
                  fault);
        EXPECT_TRUE(follow(run, {"results"}).elements.empty());
      }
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
  // The part that follows "name:1:" in the rows with one finding, the summary line included.
  const std::string word =
      " \"flavor\" is retired \u2014 in \"flavor\"\n"
      "words: 1 use(s) of a word the glossary retired (kelda/hq ADR 0244) "
      "\u2014 say it in the glossary's word\n";
  const std::vector<Row> rows = {
      {"a terminal's title and clear in a name", "\x1b]0;x\a\x1b[2Ja.js",
       "'flavor'", "text", 1,
       "ROOT/modules/m/\\x1b]0;x\\x07\\x1b[2Ja.js:1:" + word, ""},
      {"a line feed forging a clean summary", "a\nwords: 2 none.js", "'flavor'",
       "text", 1, "ROOT/modules/m/a\\x0awords: 2 none.js:1:" + word, ""},
      {"a bidirectional override and a C1 control", "a\u202e\u0085sj.js",
       "'flavor'", "text", 1, "ROOT/modules/m/a\\u202e\\u0085sj.js:1:" + word,
       ""},
      {"DEL, a non-breaking space and a byte that is not UTF-8",
       "a\x7f\u00a0\xff.js", "'flavor'", "text", 1,
       "ROOT/modules/m/a\\x7f\u00a0\\xff.js:1:" + word, ""},
      {"a line separator and a zero-width space", "a\u2028b\u200b.js",
       "'flavor'", "github", 1,
       "::error file=ROOT/modules/m/a\\u2028b\\u200b.js,line=1,col=2,endLine=1,"
       "endColumn=8,title=retired-"
       "word::ROOT/modules/m/a\\u2028b\\u200b.js:1:" +
           word,
       ""},
      {"a GitHub line whose name holds a workflow command", "a\n::error::x.js",
       "'flavor'", "github", 1,
       "::error "
       "file=ROOT/modules/m/a\\x0a%3A%3Aerror%3A%3Ax.js,line=1,col=2,endLine=1,"
       "endColumn=8,title=retired-"
       "word::ROOT/modules/m/a\\x0a::error::x.js:1:" +
           word,
       ""},
      {"a line directive that holds line feeds", "a.go",
       "package a\n/*line x\n::error file=README.md,line=1::forged:3*/ #\n",
       "github", 2, "",
       "words: ROOT/modules/m/a.go: modules/m/x\\x0a::error "
       "file=README.md,line=1::"
       "forged:3: "
       "illegal character U+0023 '#'\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // GoogleTest calls SetUp and TearDown once around the whole body, so they are called by hand
    // here to give each row a fresh catalogue. Otherwise the files of earlier rows would add their
    // own findings. The last SetUp is paired with the framework's own TearDown.
    TearDown();
    SetUp();
    write("modules/m/" + row.file, row.content);
    const RunOutput got = runHere(row.format);
    EXPECT_EQ(got.status, row.status);
    // dir() is asked for here, after SetUp, and not when the rows are built, so that it names the
    // catalogue this row ran on.
    EXPECT_EQ(got.out, withRoot(row.out, dir()));
    EXPECT_EQ(got.err, withRoot(row.err, dir()));
  }
}

TEST_F(ReportCatalogueTest, ControlsInARetiredLineAreEscaped) {
  write("retired-lines", "trel\x1b[2J-controller push\u009b\n");
  write("modules/m/a.ts", "'run `trel\x1b[2J-controller push\u009b` now'");
  const RunOutput got = runHere("text");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(
      got.out,
      dir() +
          "/modules/m/a.ts:1: `trel\\x1b[2J-controller push\\u009b` is a "
          "daemon's line \u2014 the operator types `qir \u2026` (kelda/hq "
          "ADR 0272) \u2014 in \"run `trel\\u001b[2J-controller "
          "push\\u009b` now\"\n"
          "words: 1 daemon's line(s) in what a module shows \u2014 the "
          "operator types one command, qir (kelda/hq ADR 0272)\n");
  EXPECT_EQ(got.err, "");
}

}  // namespace
}  // namespace words

namespace words {
namespace {

// The root is the base of the files' URIs, so that a viewer can rebase
// them: below the directory where the command ran, or absolute.
TEST(ReportTest, TheSarifRootIsABaseBelowWhereTheCommandRan) {
  struct Row {
    std::string root;
    const char* uri;   // null: none
    const char* base;  // null: none
  };
  // The root is cleaned first ("./cat//sub/" becomes "cat/sub/") and then percent-encoded. The
  // slash at the end matters: without it, resolving "modules/a.ts" against "cat" would replace
  // "cat" instead of going below it. "." and "" are the working directory itself, so ROOT has no
  // URI of its own and just refers to SRCROOT. An absolute root becomes a file URI and needs no
  // base.
  const std::vector<Row> rows = {
      {"cat", "cat/", "SRCROOT"},
      {"./cat//sub/", "cat/sub/", "SRCROOT"},
      {"../a b", "../a%20b/", "SRCROOT"},
      {".", nullptr, "SRCROOT"},
      {"", nullptr, "SRCROOT"},
      {"/srv/cat", "file:///srv/cat/", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.root);
    // An empty outcome is enough, as the bases depend on the root's text; reportOf is called
    // directly, so the roots need not exist on disk.
    auto [log, err] = decodeJson(reportOf(Format::kSarif, Outcome(), row.root));
    ASSERT_FALSE(err) << err.message();
    const JsonValue& bases = follow(log, {"runs", "0", "originalUriBaseIds"});
    // SRCROOT is declared without a URI, which leaves it to the viewer to say where that directory
    // is on its own machine.
    EXPECT_EQ(member(follow(bases, {"SRCROOT"}), "uri"), nullptr);
    const JsonValue& root = follow(bases, {"ROOT"});
    if (row.uri == nullptr) {
      EXPECT_EQ(member(root, "uri"), nullptr);
    } else {
      EXPECT_EQ(follow(root, {"uri"}).string, row.uri);
    }
    if (row.base == nullptr) {
      EXPECT_EQ(member(root, "uriBaseId"), nullptr);
    } else {
      EXPECT_EQ(follow(root, {"uriBaseId"}).string, row.base);
    }
  }
}

}  // namespace
}  // namespace words
