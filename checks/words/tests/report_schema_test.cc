// Unit tests of the JSON report against its schema, report/report.schema.json:
// the report of every kind of run is valid, and the validator refuses the
// faults that the schema is there to rule out (a count that is null, a
// member of another type, a member too many or missing), so that a valid
// answer means something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs.h"
#include "report/report.h"
#include "testing/fixtures.h"
#include "testing/json_schema.h"
#include "testing/json_tree.h"

namespace words {
namespace {

// The checks here are EXPECT, not ASSERT, because a fatal assertion returns without a value and so
// needs a void function. After a failed read the decoding still runs, on whatever text came back.
JsonValue readSchema() {
  auto [text, readErr] = readFile(WORDS_REPORT_SCHEMA);
  EXPECT_FALSE(readErr) << readErr.message();
  auto [schema, err] = decodeJson(text);
  EXPECT_FALSE(err) << err.message();
  // A structured binding is not moved from implicitly on return, so without std::move the whole
  // tree would be copied.
  return std::move(schema);
}

// Each line gets its own line feed, so no violations give "" and one gives "text\n", the form in
// which the rows below write what they want.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// A suite name of its own for the tests that need a catalogue on disk. GoogleTest does not let
// TEST and TEST_F share a suite name, so the validator's test, which needs no files, has another
// one.
class ReportSchemaTest : public CatalogueTest {};

TEST_F(ReportSchemaTest, EveryKindOfRunGivesAValidReport) {
  write("words/retired-words", "flavor\n");
  write("words/retired-lines", "trel-controller push\n");
  write("words/modules/a.ts", "'a flavor'\n'run trel-controller push'");
  write("words/modules/module.json", R"({"description": "a flavor"})");
  write("daemons/retired-words", "flavor\n");
  write("daemons/retired-lines", "trel-controller push\n");
  write("daemons/modules/a.go", "package a\nvar s = `trel-controller push`\n");
  write("clean/retired-words", "flavor\n");
  write("clean/retired-lines", "trel-controller push\n");
  write("clean/modules/a.js", "'all clear'");
  write("empty-list/retired-words", "# none\n");
  write("bad-source/retired-words", "flavor\n");
  // The Go string is still open when its line ends, which makes the source unreadable and the run
  // a fault (status 2) rather than a finding.
  write("bad-source/modules/a.go", "package a\nvar s = \"open\n");
  struct Row {
    std::string name;
    std::vector<std::string> roots;  // under the test's directory
    int status;
    std::vector<std::string> options = {};
  };
  // The statuses are 0 for a clean run, 1 for findings and 2 for a fault. The row of several roots
  // mixes 0, 1, 2 and 1 and expects 2, so a fault in one root decides the status of the whole run.
  const std::vector<Row> rows = {
      {"clean", {"clean"}, 0},
      {"retired words, one of an unknown line", {"words"}, 1},
      {"daemons' lines", {"daemons"}, 1},
      {"no catalogue", {"nowhere"}, 2},
      {"an empty list", {"empty-list"}, 2},
      {"a source that cannot be read", {"bad-source"}, 2},
      {"several roots", {"clean", "words", "nowhere", "daemons"}, 2},
      {"against a baseline",
       {"clean", "words"},
       1,
       {"--baseline=" + at("baseline.json")}},
  };
  // The rows above need just the path of the baseline, but the file itself must exist before the
  // loop runs the command. Its root is spelled with at("words"), exactly as the loop passes that
  // root on the command line.
  write("baseline.json",
        R"({"version": 1, "reports": [{"root": ")" + at("words") +
            R"(", "findings": [{"fingerprint": "0123456789abcdef"}]}]})");
  const JsonValue schema = readSchema();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args = {"--format=json"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    for (const std::string& root : row.roots) args.push_back(at(root));
    const RunOutput got = runWords(args, {"1.2.3", "https://x.example/"});
    EXPECT_EQ(got.status, row.status);
    auto [doc, err] = decodeJson(got.out);
    ASSERT_FALSE(err) << err.message() << "\n" << got.out;
    EXPECT_EQ(joined(schemaViolations(schema, doc)), "") << got.out;
    // The schema cannot tie the number of reports to the command line, so it is compared here:
    // four roots give four reports, the one for the missing directory included.
    EXPECT_EQ(member(doc, "reports")->elements.size(), row.roots.size());
  }
}

TEST(ReportSchemaValidatorTest, RefusesWhatTheSchemaRulesOut) {
  // Shared by the valid row and by the faulty rows that can use it, so that a refusal comes from
  // what the row changes and not from a slip in the findings.
  const std::string findings =
      R"("findings": [{"kind": "retired-word", "file": "modules/a.ts",
         "line": 2, "startLine": 2, "startColumn": 4, "endLine": 2,
         "endColumn": 10, "word": "flavor", "excerpt": "a flavor",
         "message": "m", "fingerprint": "0123456789abcdef"}])";
  // `lines` goes in as raw JSON, without quotes, so that "0" gives a number and "null" gives a
  // null.
  const auto summary = [](std::string_view lines) {
    return R"("summary": {"text": "t", "findings": 1, "retiredWords": 1,
               "retiredLines": )" +
           std::string(lines) + R"(, "strings": 1, "files": 1})";
  };
  // `report` holds the members that follow "root" in the single report, and `tail` those that
  // follow the "reports" array.
  const auto document = [](std::string_view report, std::string_view tail) {
    return R"({"version": 1, "reports": [{"root": ".", )" +
           std::string(report) + "}], " + std::string(tail) + "}";
  };
  struct Row {
    std::string name;
    std::string doc;
    std::string want;  // the violations, one a line
  };
  // A fault inside a report shows up as a failed oneOf at /reports/0, without the member at fault,
  // whereas one at the top level is named itself. The path of the document's root is empty, which
  // is why some of the wanted lines begin with a colon.
  const std::vector<Row> rows = {
      {"valid",
       document(R"("status": 1, )" + findings + ", " + summary("0"),
                R"("status": 1)"),
       ""},
      {"a count that is null",
       document(R"("status": 1, )" + findings + ", " + summary("null"),
                R"("status": 1)"),
       "/reports/0: matches 0 of the oneOf schemas, not one\n"},
      {"a line that is a string",
       document(R"("status": 1, "findings": [{"kind": "retired-word",
         "file": "f", "line": "2", "startLine": 2, "startColumn": 4,
         "endLine": 2, "endColumn": 10, "word": "w", "excerpt": "e",
         "message": "m"}], )" +
                    summary("0"),
                R"("status": 1)"),
       "/reports/0: matches 0 of the oneOf schemas, not one\n"},
      {"no version", R"({"reports": [], "status": 0})", ": lacks version\n"},
      {"another version", R"({"version": 2, "reports": [], "status": 0})",
       "/version: is not the constant\n"},
      {"a member too many",
       R"({"version": 1, "reports": [], "status": 0, "extra": 1})",
       ": has the member extra, which is not allowed\n"},
      {"a status out of range", R"({"version": 1, "reports": [], "status": 3})",
       "/status: is none of the enum's values\n"},
      {"a fault with findings",
       document(R"("status": 2, "fault": "words: x", )" + findings,
                R"("status": 2)"),
       "/reports/0: matches 0 of the oneOf schemas, not one\n"},
  };
  const JsonValue schema = readSchema();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto [doc, err] = decodeJson(row.doc);
    // The faulty documents must still be well-formed JSON; otherwise the parser, not the schema,
    // would have refused them.
    ASSERT_FALSE(err) << err.message() << "\n" << row.doc;
    EXPECT_EQ(joined(schemaViolations(schema, doc)), row.want);
  }
}

}  // namespace
}  // namespace words
