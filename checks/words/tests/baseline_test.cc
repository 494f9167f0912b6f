// Unit tests of baselines: the words command against an earlier report of
// a catalogue (JSON and SARIF), through the findings that are added, gone
// and moved; the roots that a baseline's reports apply to; and the
// baselines that are refused rather than taken for empty ones.
#include "report/baseline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "messages/messages.h"
#include "report/report.h"
#include "testing/fixtures.h"

namespace words {
namespace {

constexpr ToolInfo kTool = {"1.2.3", "https://x.example/"};

// A finding line of "flavor" in a.js or c.js, as the command prints it.
std::string flavorLine(const std::string& file, std::int64_t line,
                       std::string_view excerpt) {
  return wordFindingLine(file, line, "flavor", excerpt) + "\n";
}

std::string baselineLineOf(std::int64_t held, std::int64_t gone) {
  return baselineSummary(held, gone) + "\n";
}

class BaselineTest : public CatalogueTest {
 protected:
  // The catalogue the baselines are made of: two findings of their own in
  // a.js, and two of one fingerprint in c.js.
  void writeFirst() {
    write("modules/a.js", "const a = 'one flavor';\nconst b = 'two flavor';\n");
    write("modules/c.js", "'same flavor';\n'same flavor';\n");
  }
};

TEST_F(BaselineTest, OnlyWhatTheBaselineDoesNotHoldIsReported) {
  // Each step changes the catalogue of the one before.
  struct Step {
    std::string name;
    std::string rel;      // the file written
    std::string content;  // "" removes it
    int status;
    std::string out;  // "ROOT" stands for the catalogue
  };
  const std::string a = "ROOT/modules/a.js";
  const std::string c = "ROOT/modules/c.js";
  const std::vector<Step> steps = {
      {"nothing new", "modules/c.js", "'same flavor';\n'same flavor';\n", 0,
       cleanSummary(2, 2, 4, 2) + "\n" + baselineLineOf(4, 0)},
      // The baseline holds the fingerprint twice: a third is new.
      {"a finding like two held ones", "modules/c.js",
       "'same flavor';\n'same flavor';\n'same flavor';\n", 1,
       flavorLine(c, 3, "same flavor") + wordSummary(1) + "\n" +
           baselineLineOf(4, 0)},
      // A finding that moved down is still the baseline's.
      {"a finding gone, another moved", "modules/a.js",
       "// moved\n\nconst a = 'one flavor';\n", 1,
       flavorLine(c, 3, "same flavor") + wordSummary(1) + "\n" +
           baselineLineOf(3, 1)},
      {"the new one gone again", "modules/c.js",
       "'same flavor';\n'same flavor';\n", 0,
       cleanSummary(2, 2, 3, 2) + "\n" + baselineLineOf(3, 1)},
      // Retired words that the baseline holds all leave the daemon's lines
      // to count.
      {"a daemon's line behind held words", "modules/d.js",
       "'$ trel-controller push now'\n", 1,
       daemonFindingLine("ROOT/modules/d.js", 1, "trel-controller", "push",
                         "$ trel-controller push now") +
           "\n" + daemonSummary(1) + "\n" + baselineLineOf(3, 1)},
  };
  for (const std::string format : {"json", "sarif"}) {
    SCOPED_TRACE(format);
    TearDown();
    SetUp();
    writeFirst();
    // Outside modules/, so the check never reads it.
    const std::string baseline = at(format + ".baseline");
    const RunOutput first = runWords({"--format=" + format, dir()}, kTool);
    ASSERT_EQ(first.status, 1);
    write(format + ".baseline", first.out);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      if (step.content.empty()) {
        std::remove(at(step.rel).c_str());
      } else {
        write(step.rel, step.content);
      }
      const RunOutput got = runWords({"--baseline=" + baseline, dir()}, kTool);
      EXPECT_EQ(got.status, step.status);
      EXPECT_EQ(got.out, withRoot(step.out, dir()));
      EXPECT_EQ(got.err, "");
    }
    // The daemon's line, which the first report could not hold (it counts
    // only once no retired word is found), is held by a second report made
    // against the first, and both are given.
    const RunOutput second = runWords(
        {"--format=" + format, "--baseline=" + baseline, dir()}, kTool);
    ASSERT_EQ(second.status, 1);
    write(format + ".second", second.out);
    const RunOutput both = runWords(
        {"--baseline=" + baseline, "--baseline", at(format + ".second"), dir()},
        kTool);
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, cleanSummary(2, 2, 4, 3) + "\n" + baselineLineOf(4, 1));
    EXPECT_EQ(both.err, "");
  }
}

TEST_F(BaselineTest, SarifMarksWhatItReportsAgainstABaselineAsNew) {
  writeFirst();
  write("report.json", runWords({"--format=json", dir()}, kTool).out);
  write("modules/b.js", "'a new flavor'\n");
  const std::string with =
      runWords({"--format=sarif", "--baseline=" + at("report.json"), dir()},
               kTool)
          .out;
  const std::string without = runWords({"--format=sarif", dir()}, kTool).out;
  const auto count = [](const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos;
         at = s.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count(with, R"("ruleId")"), 1u);
  EXPECT_EQ(count(with, R"("baselineState": "new")"), 1u);
  EXPECT_EQ(count(without, R"("baselineState")"), 0u);
}

TEST_F(BaselineTest, EachRootIsHeldToTheBaselineReportOfTheSameRoot) {
  writeFirst();
  write("other/retired-words", "flavor\n");
  write("other/retired-lines", "trel-controller push\n");
  write("other/modules/a.js", "'one flavor'\n");
  const RunOutput first = runWords({"--format=json", dir()}, kTool);
  ASSERT_EQ(first.status, 1);
  write("report.json", first.out);
  // The same root, written otherwise, is held; one that the baseline has
  // no report of has every finding reported, though its fingerprint is
  // one that the baseline holds for the other root.
  const RunOutput got = runWords(
      {"--baseline", at("report.json"), dir() + "/./", at("other")}, kTool);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(
      got.out,
      withRoot("words: catalogue ROOT/./\n" + cleanSummary(2, 2, 4, 2) + "\n" +
                   baselineLineOf(4, 0) + "words: catalogue ROOT/other\n" +
                   flavorLine("ROOT/other/modules/a.js", 1, "one flavor") +
                   wordSummary(1) + "\n" + baselineLineOf(0, 0),
               dir()));
  EXPECT_EQ(got.err, "");
}

TEST_F(BaselineTest, ABaselineThatIsNoReportOfTheCheckIsAFault) {
  writeFirst();
  const std::string json = runWords({"--format=json", dir()}, kTool).out;
  const std::string sarif = runWords({"--format=sarif", dir()}, kTool).out;
  const auto edited = [](std::string s, std::string_view from,
                         std::string_view to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  struct Row {
    std::string name;
    std::string content;  // of ROOT/b; absent for "missing"
    std::string err;      // after "words: the baseline: "
  };
  const std::string notReport = "ROOT/b is not a report of words: ";
  const std::vector<Row> rows = {
      {"missing", "", "open ROOT/b: no such file or directory"},
      {"cut short", json.substr(0, json.size() / 2),
       "ROOT/b: unexpected end of input in the string that begins at line "},
      {"another tool's JSON", R"({"version": 1, "results": []})",
       notReport + "it is neither a JSON report nor a SARIF log"},
      {"another version", edited(json, R"("version": 1)", R"("version": 2)"),
       notReport + "its version is 2, not 1"},
      {"a finding without its fingerprint",
       edited(json, R"("fingerprint")", R"("print")"),
       notReport + "a finding has no fingerprint"},
      {"a fingerprint that is no fingerprint",
       edited(json, R"("fingerprint": ")", R"("fingerprint": "x)"),
       notReport + "a fingerprint is not 16 lower-case hexadecimal digits"},
      {"a report without its root", edited(json, R"("root")", R"("rot")"),
       notReport + "a report of a root does not name its root"},
      {"another tool's SARIF",
       edited(sarif, R"("name": "words")", R"("name": "other")"),
       notReport + "a run is not of the tool words"},
      {"a SARIF result without the fingerprint",
       edited(sarif, "wordsFinding/v1", "otherFinding/v1"),
       notReport +
           "a result has no wordsFinding/v1 among its partialFingerprints"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::remove(at("b").c_str());
    if (!row.content.empty()) write("b", row.content);
    const RunOutput got =
        runWords({"--format=sarif", "--baseline=" + at("b"), dir()}, kTool);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    const std::string want = withRoot("words: the baseline: " + row.err, dir());
    EXPECT_EQ(got.err.substr(0, want.size()), want);
    EXPECT_EQ(got.err.find('\n'), got.err.size() - 1) << got.err;
  }
}

TEST_F(BaselineTest, ABaselineTooLargeOrNoFileIsRefusedUnread) {
  makeDir("a-directory");
  write("large", "");
  ASSERT_EQ(::truncate(at("large").c_str(),
                       static_cast<off_t>(kMaxBaselineBytes + 1)),
            0);
  struct Row {
    std::string rel;
    std::string err;
  };
  const std::vector<Row> rows = {
      {"a-directory", "read ROOT/a-directory: is a directory"},
      {"large", "read ROOT/large: file too large"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rel);
    const RunOutput got = runWords({"--baseline=" + at(row.rel), dir()}, kTool);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err,
              withRoot("words: the baseline: " + row.err + "\n", dir()));
  }
}

}  // namespace
}  // namespace words
